#pragma once

#include <QLabel>

class QMovie;

// The busy indicator: an animated spinner, 100 x 100, drawn over its parent
// with a transparent background. Blank until first started.
class Loading : public QLabel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Loading)

public:
    explicit Loading(QWidget *parent = nullptr);
    ~Loading() override;

    // Starts the animation and shows the indicator; a running one goes on.
    void start();
    // Stops the animation and hides the indicator.
    void stop();

private:
    QMovie *mMovie = nullptr;
};
