// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace quillo {

// What the user asked the capture coordinator for. Only a recording carries a payload: whether it records
// an animated GIF.
struct CaptureRequest
{
    enum class Kind {
        record,
        allInOne,
        area,
        fullscreen,
        window,
        previousArea,
        timer,
        scrolling,
        ocr,
        translate,
        askClaude
    };

    Kind kind = Kind::area;
    bool gif = false; // meaningful for record only

    static constexpr CaptureRequest record(bool gif) { return {Kind::record, gif}; }
    static constexpr CaptureRequest of(Kind kind) { return {kind, false}; }

    // Two recordings are equal only with the same gif flag; every other case equals only itself.
    friend constexpr bool operator==(const CaptureRequest &a, const CaptureRequest &b)
    {
        return a.kind == b.kind && (a.kind != Kind::record || a.gif == b.gif);
    }
};

} // namespace quillo
