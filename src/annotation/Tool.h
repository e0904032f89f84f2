// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/EnumLabels.h"

#include <QString>

namespace quillo {

// The annotation tools, in toolbar order. The raw value of a tool is its case name; it is what the
// "lastTool" setting stores.
enum class Tool {
    select,
    rect,
    filledRect,
    ellipse,
    line,
    arrow,
    text,
    counter,
    highlighter,
    pencil,
    pixelate,
    blur,
    spotlight,
    magnify,
    measure,
    sticker,
    image,
};

// The raw values (enumLabel, enumFromLabel, enumCases): exact and case-sensitive, so "Rect" is no tool.
std::span<const LabelEntry<Tool>> labelTable(Tool);

QString displayName(Tool tool);
QString symbolName(Tool tool);
// Only the label shown next to the tool; the canvas handles the keys.
QString shortcutKey(Tool tool);
QString hint(Tool tool);
// Pixelate and blur: the tools that hide what lies under them.
bool isRedaction(Tool tool);

} // namespace quillo
