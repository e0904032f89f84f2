// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <Qt>

#include <optional>

namespace quillo {

// A key combination as global shortcuts use it: one key plus the four modifiers that count
// (Shift, Ctrl, Alt, Meta/Super). The key is the unshifted key of the keyboard (Ctrl+Shift+4 is Key_4 with
// Shift, never Key_Dollar), so a binding does not depend on what the shift level of the key prints.
struct KeyChord
{
    static constexpr Qt::KeyboardModifiers relevantModifiers =
        Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

    Qt::Key key = Qt::Key_unknown;
    Qt::KeyboardModifiers modifiers;

    // Flags outside the four (keypad, group switch) never make two chords differ.
    friend bool operator==(const KeyChord &a, const KeyChord &b)
    {
        return a.key == b.key && (a.modifiers & relevantModifiers) == (b.modifiers & relevantModifiers);
    }

    // Shift, Ctrl, Caps Lock and the like: pressed alone they only change the state of the keyboard.
    static bool isModifierKey(int key)
    {
        switch (key) {
        case Qt::Key_Shift:
        case Qt::Key_Control:
        case Qt::Key_Alt:
        case Qt::Key_AltGr:
        case Qt::Key_Meta:
        case Qt::Key_Super_L:
        case Qt::Key_Super_R:
        case Qt::Key_Hyper_L:
        case Qt::Key_Hyper_R:
        case Qt::Key_CapsLock:
        case Qt::Key_NumLock:
        case Qt::Key_ScrollLock:
        case Qt::Key_Mode_switch:
            return true;
        default:
            return false;
        }
    }

    // The chord of a pressed key, or none for a key that cannot be bound on its own (a modifier, an unknown
    // key).
    static std::optional<KeyChord> fromKey(int key, Qt::KeyboardModifiers modifiers)
    {
        if (key == 0 || key == Qt::Key_unknown || isModifierKey(key))
            return std::nullopt;
        // What Shift+Tab reports.
        if (key == Qt::Key_Backtab)
            key = Qt::Key_Tab;
        return KeyChord{static_cast<Qt::Key>(key), modifiers & relevantModifiers};
    }
};

} // namespace quillo
