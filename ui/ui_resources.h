#pragma once

#include <QString>

// Registers the images built into the program (":/pic/...", ":/resource/...").
// They live in a static library, whose resource initialiser the linker would
// drop unless something calls it; safe to call any number of times.
void initUiResources();

// The path to load the image `relativePath` (e.g. "pic/loading.gif") from:
// the file under the working directory when it is there, so a user can swap
// it, else the built-in copy.
QString imagePath(const QString &relativePath);
