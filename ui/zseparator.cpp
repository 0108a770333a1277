/*
 * A QLabel painted solid grey by its own stylesheet.
 */
#include "zseparator.h"

ZSeparator::ZSeparator(QWidget *parent)
    : QLabel(parent)
{
    setObjectName(QStringLiteral("Z_separator"));
    setStyleSheet(QStringLiteral("QLabel {background: #C5C5C5;}"));
}

ZSeparator::~ZSeparator() = default;
