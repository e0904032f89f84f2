// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/CaretRectangle.h"

namespace quillo {

namespace {

bool hasArea(const std::optional<QRectF> &rect)
{
    return rect && rect->width() + rect->height() > 0 && rect->width() >= 0 && rect->height() >= 0;
}

} // namespace

std::optional<QRectF> CaretRectangle::choose(const std::optional<QRectF> &atCaret,
                                             const std::optional<QRectF> &beforeCaret,
                                             const std::optional<QRectF> &control)
{
    if (hasArea(atCaret))
        return atCaret;
    // The caret stands right of the last character.
    if (hasArea(beforeCaret))
        return QRectF(beforeCaret->right(), beforeCaret->top(), 1, beforeCaret->height());
    if (control && control->height() < tallestControl && control->width() < widestControl &&
        control->width() * control->height() > 0)
        return control;
    return std::nullopt;
}

} // namespace quillo
