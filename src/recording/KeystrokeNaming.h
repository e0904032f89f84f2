// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/InputMonitor.h"

#include <QString>

#include <optional>

namespace quillo {

// What the keystroke pill shows for one key press: typed characters gather into a run, anything else (a
// key with Ctrl, Alt or Super, Return, Tab, Escape, a named key) replaces the pill's text as a combination
// such as "Ctrl+Shift+S".
class KeystrokeNaming
{
public:
    struct Entry
    {
        QString text;
        bool typed = false;
    };
    struct Outcome
    {
        // No Ctrl, Alt or Super held (Shift may be): the press may be typing, which moves the auto-zoom.
        bool plain = false;
        // None: the pill shows nothing for this press.
        std::optional<Entry> entry;
    };

    KeystrokeNaming() = delete;

    static bool isPlain(Qt::KeyboardModifiers modifiers);
    // The key's own text: a symbol for a named key, else its characters without control characters.
    static QString keyText(const KeyPress &key);
    static Outcome describe(const KeyPress &key);
};

} // namespace quillo
