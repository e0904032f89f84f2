// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "annotation/TextPreset.h"
#include "core/PreferenceTypes.h"

#include <QString>

class QWidget;

namespace quillo {

// The small previews of an arrow style (a glyph) and of a text preset (its name), for toolbars that show
// them next to a style's name. They take the font and colour of their container.
class StylePreview
{
public:
    StylePreview() = delete;

    // One glyph for the single-headed styles, another for the double-headed one.
    static QString arrowSymbol(ArrowStyle style);
    static QString presetText(TextPreset preset);
    // A label showing the preview, in color and size points high.
    static QWidget *make(ArrowStyle style, const QColor &color, qreal size, QWidget *parent = nullptr);
    static QWidget *make(TextPreset preset, QWidget *parent = nullptr);
};

} // namespace quillo
