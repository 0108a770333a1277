#include "main_widget.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // Ties the window to the installed desktop entry (zel-discovery.desktop).
    QGuiApplication::setDesktopFileName(QStringLiteral("zel-discovery"));
    MainWidget window;
    window.show();
    return app.exec();
}
