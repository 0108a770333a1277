/*
 * Both constructors style the label through applyStyle. It sets a class property that the
 * stylesheet's selector matches, then the sheet with its pixel size, then a default alignment that
 * owners may override.
 */
#include "zlabel.h"

namespace {

// The ".ZLabel" selector matches the dynamic property "class" set below.
const QString kStyleTemplate = QStringLiteral(".ZLabel {color: #000001; font-size: %1px;}");
constexpr int kFontPixelSize = 14;

} // namespace

ZLabel::ZLabel(QWidget *parent)
    : QLabel(parent)
{
    applyStyle();
}

ZLabel::ZLabel(const QString &text, QWidget *parent)
    : QLabel(parent)
{
    applyStyle();
    setText(text);
}

ZLabel::~ZLabel() = default;

void ZLabel::applyStyle()
{
    setProperty("class", QStringLiteral("ZLabel"));
    setStyleSheet(kStyleTemplate.arg(kFontPixelSize));
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}
