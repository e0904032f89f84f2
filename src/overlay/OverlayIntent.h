// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace quillo {

// What a confirmed selection is for. Only a recording carries a payload: whether it records an animated GIF.
struct OverlayIntent
{
    enum class Kind { record, standard, copy, annotate, ocr, translate, askClaude, scrolling };

    Kind kind = Kind::standard;
    bool gif = false; // meaningful for record only

    static constexpr OverlayIntent record(bool gif) { return {Kind::record, gif}; }
    static constexpr OverlayIntent of(Kind kind) { return {kind, false}; }

    friend constexpr bool operator==(const OverlayIntent &a, const OverlayIntent &b)
    {
        return a.kind == b.kind && (a.kind != Kind::record || a.gif == b.gif);
    }
};

} // namespace quillo
