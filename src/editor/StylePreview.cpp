// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/StylePreview.h"

#include "ui/IconLibrary.h"

#include <QLabel>

namespace quillo {

QString StylePreview::arrowSymbol(ArrowStyle style)
{
    return style == ArrowStyle::doubleHeaded ? QStringLiteral("arrow.left.and.right")
                                             : QStringLiteral("arrow.up.right");
}

QString StylePreview::presetText(TextPreset preset)
{
    return enumLabel(preset);
}

QWidget *StylePreview::make(ArrowStyle style, const QColor &color, qreal size, QWidget *parent)
{
    auto *label = new QLabel(parent);
    const qreal ratio = parent ? parent->devicePixelRatioF() : 1;
    label->setPixmap(IconLibrary::pixmap(arrowSymbol(style), size, color, ratio));
    label->setAccessibleName(enumLabel(style));
    return label;
}

QWidget *StylePreview::make(TextPreset preset, QWidget *parent)
{
    return new QLabel(presetText(preset), parent);
}

} // namespace quillo
