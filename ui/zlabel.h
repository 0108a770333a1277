#pragma once

#include <QLabel>
#include <QString>

// The text label of the main window and the device rows: one fixed style
// (colour #000001, 14 px), right-aligned and vertically centred unless the
// owner sets another alignment.
class ZLabel : public QLabel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ZLabel)

public:
    explicit ZLabel(QWidget *parent = nullptr);
    explicit ZLabel(const QString &text, QWidget *parent = nullptr);
    ~ZLabel() override;

private:
    void applyStyle();
};
