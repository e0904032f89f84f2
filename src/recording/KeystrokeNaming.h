// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/InputMonitor.h"

#include <QString>

#include <optional>

namespace quillo {

// What the keystroke pill shows for one key press: typed characters gather into a run, anything else (a
// key with Ctrl, Alt or Super, Return, Tab, Escape, a named key) replaces the pill's text as a combination
// such as "Ctrl+Shift+S". In a secret field (a password) every character a key gives shows as "•", also in a
// combination ("Ctrl+•"); named keys (↩, ⇥, ⌫, arrows, F-keys) still show, as they give no character.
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
    static constexpr QChar maskCharacter = QChar(0x2022); // •

    // The key's own text: a symbol for a named key, else its characters without control characters.
    static QString keyText(const KeyPress &key, bool secret = false);
    static Outcome describe(const KeyPress &key, bool secret = false);
};

} // namespace quillo
