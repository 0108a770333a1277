#pragma once

#include <QLabel>

// The grey one-pixel rule under each device row. It has no text and no size of
// its own; the owner gives it its geometry.
class ZSeparator : public QLabel
{
public:
    explicit ZSeparator(QWidget *parent = nullptr);
    ~ZSeparator() override;

private:
    Q_DISABLE_COPY_MOVE(ZSeparator)
};
