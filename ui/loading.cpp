/*
 * Shows a spinner GIF through a QLabel that owns its QMovie: start plays the movie and shows the
 * label, stop halts it and closes the label.
 */
#include "loading.h"

#include "ui_resources.h"

#include <QMovie>

Loading::Loading(QWidget *parent)
    : QLabel(parent)
{
    mMovie = new QMovie(imagePath(QStringLiteral("pic/loading.gif")), QByteArray(), this);
    setMovie(mMovie);
    setFixedSize(100, 100);
    setAttribute(Qt::WA_TranslucentBackground);
}

Loading::~Loading() = default;

void Loading::start()
{
    mMovie->start();
    show();
}

void Loading::stop()
{
    mMovie->stop();
    close();
}
