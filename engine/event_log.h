#pragma once

#include <QString>

// Appends `text` and one line end to the file `fileName`, opening and closing
// it for this one line so the line is on disk when the call returns. A file
// that cannot be opened drops the line silently: the log must never disturb
// the scan.
void appendLogLine(const QString &fileName, const QString &text);
