// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRectF>

#include <optional>

namespace quillo {

// Where the text caret of a focused control is, from what its accessibility service gives: the character
// at the caret, else the one before it (at the end of the text the caret's own character has no box), else
// the control itself when it is small enough to stand in for a caret (a one-line field, not a whole text
// view). Empty boxes count as none. All rectangles in the same units (points).
class CaretRectangle
{
public:
    static constexpr double tallestControl = 600;
    static constexpr double widestControl = 1200;

    CaretRectangle() = delete;

    static std::optional<QRectF> choose(const std::optional<QRectF> &atCaret,
                                        const std::optional<QRectF> &beforeCaret,
                                        const std::optional<QRectF> &control);
};

} // namespace quillo
