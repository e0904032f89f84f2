// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "annotation/Tool.h"

#include <array>

namespace quillo {

namespace {

struct ToolRow
{
    Tool tool;
    const char *raw;
    const char *displayName;
    const char *symbolName;
    const char *shortcutKey;
    const char *hint;
};

// UTF-8 literals: the labels carry ⇧ ⌫ ↩ · and °; Alt and Ctrl are spelled out, as on this platform's keys.
constexpr std::array<ToolRow, 17> toolRows{{
    {Tool::select, "select", "Select", "cursorarrow", "V", "Click to select · drag to move · ⌫ deletes"},
    {Tool::rect, "rect", "Rectangle", "rectangle", "R", "Drag to draw · ⇧ square · Alt from center"},
    {Tool::filledRect, "filledRect", "Filled rectangle", "rectangle.fill", "⇧R",
     "Drag to draw · ⇧ square · Alt from center"},
    {Tool::ellipse, "ellipse", "Ellipse", "circle", "O", "Drag to draw · ⇧ circle"},
    {Tool::line, "line", "Line", "line.diagonal", "L", "Drag to draw · ⇧ snaps to 45°"},
    {Tool::arrow, "arrow", "Arrow", "arrow.up.right", "A", "Drag to draw an arrow · ⇧ snaps"},
    {Tool::text, "text", "Text", "textformat", "T", "Click to add text · ↩ commits · Esc cancels"},
    {Tool::counter, "counter", "Counter", "1.circle", "N", "Click to place the next number"},
    {Tool::highlighter, "highlighter", "Highlighter", "highlighter", "H", "Drag across text"},
    {Tool::pencil, "pencil", "Pencil", "pencil.tip", "P", "Draw freehand"},
    {Tool::pixelate, "pixelate", "Pixelate", "mosaic", "X", "Drag over sensitive content"},
    {Tool::blur, "blur", "Blur", "drop.halffull", "B", "Drag over sensitive content"},
    {Tool::spotlight, "spotlight", "Spotlight", "circle.lefthalf.filled", "S", "Drag to spotlight an area"},
    {Tool::magnify, "magnify", "Magnify", "plus.magnifyingglass", "Z",
     "Drag to draw a lens · click for a default one · drag its center dot to detach the source"},
    {Tool::measure, "measure", "Measure", "ruler", "M",
     "Drag to measure · ⇧ horizontal/vertical · hold Alt for distances to edges, Alt-click keeps them"},
    {Tool::sticker, "sticker", "Emoji", "face.smiling", "E", "Click to place the emoji · drag to size it"},
    {Tool::image, "image", "Image", "photo", "Ctrl+V", "Paste (Ctrl+V) or drop an image"},
}};

const ToolRow &row(Tool tool)
{
    return toolRows[static_cast<size_t>(tool)];
}

constexpr std::array<LabelEntry<Tool>, 17> rawValues = [] {
    std::array<LabelEntry<Tool>, 17> entries{};
    for (size_t i = 0; i < toolRows.size(); ++i)
        entries[i] = {toolRows[i].tool, toolRows[i].raw};
    return entries;
}();

} // namespace

std::span<const LabelEntry<Tool>> labelTable(Tool)
{
    return rawValues;
}

QString displayName(Tool tool)
{
    return QString::fromUtf8(row(tool).displayName);
}

QString symbolName(Tool tool)
{
    return QString::fromUtf8(row(tool).symbolName);
}

QString shortcutKey(Tool tool)
{
    return QString::fromUtf8(row(tool).shortcutKey);
}

QString hint(Tool tool)
{
    return QString::fromUtf8(row(tool).hint);
}

bool isRedaction(Tool tool)
{
    return tool == Tool::pixelate || tool == Tool::blur;
}

} // namespace quillo
