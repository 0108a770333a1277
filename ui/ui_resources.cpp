/*
 * Registers the built-in images once and resolves image paths, preferring a file in the working
 * directory.
 */
#include "ui_resources.h"

#include <QFile>

// Q_INIT_RESOURCE must be used outside any namespace.
static void registerImages()
{
    Q_INIT_RESOURCE(images);
}

void initUiResources()
{
    // A function-local static, so registration runs on the first call only.
    static const bool registered = (registerImages(), true);
    Q_UNUSED(registered);
}

QString imagePath(const QString &relativePath)
{
    const QString local = QStringLiteral("./") + relativePath;
    if (QFile::exists(local))
        return local;
    initUiResources();
    return QStringLiteral(":/") + relativePath;
}
