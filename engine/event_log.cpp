/*
 * Appends one UTF-8 line per call, opening the file in append mode and flushing and closing it
 * before returning.
 */
#include "event_log.h"

#include <QFile>
#include <QTextStream>

void appendLogLine(const QString &fileName, const QString &text)
{
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        return;
    QTextStream stream(&file);
    stream.setEncoding(QStringConverter::Utf8);
    stream << text << "\n";
    stream.flush();
    file.close();
}
