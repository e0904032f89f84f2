// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/KeyChord.h"

#include <QString>

#include <functional>
#include <optional>

namespace quillo {

// System-wide key grabs of one windowing system. The shell's shortcut facility decides what is bound and when;
// a backend only takes and releases keys and reports presses. A session may offer no global keys at all
// (available() false), and any grab may be refused because another program already holds the keys.
class GlobalShortcutBackend
{
public:
    using PressHandler = std::function<void(const QString &id)>;

    virtual ~GlobalShortcutBackend() = default;

    virtual bool available() const = 0;

    // Called on the main thread, once per press (key repeat does not press again).
    virtual void setPressHandler(PressHandler handler) = 0;

    // Takes chord system-wide under id, replacing what id held before. False when the keys were not taken:
    // another program holds them, or the key does not exist on this keyboard.
    virtual bool grab(const QString &id, KeyChord chord) = 0;
    virtual void release(const QString &id) = 0;

    // The chord a key event stands for, with the shift level taken off the key (nativeScanCode is the
    // event's hardware key code, 0 when unknown). None when the key cannot be bound.
    virtual std::optional<KeyChord> chordFromKeyEvent(int key, Qt::KeyboardModifiers modifiers,
                                                      quint32 nativeScanCode) const = 0;
};

} // namespace quillo
