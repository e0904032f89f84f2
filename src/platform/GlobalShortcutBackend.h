// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/KeyChord.h"

#include <QString>

#include <functional>
#include <optional>

namespace quillo {

// System-wide key grabs of one windowing system. The shell's shortcut facility decides what is bound and
// when; a backend only takes and releases keys and reports presses. A session may offer no global keys at all
// (available() false), and any grab may be refused because another program already holds the keys. Whether
// keys were taken may be known only later (a desktop that binds keys for us may ask the user first).
class GlobalShortcutBackend
{
public:
    using PressHandler = std::function<void(const QString &id)>;
    using TriggersChangedHandler = std::function<void()>;
    // taken false: another program holds the keys, or the key does not exist on this keyboard.
    using GrabCompletion = std::function<void(bool taken)>;

    virtual ~GlobalShortcutBackend() = default;

    virtual bool available() const = 0;

    // Called on the main thread, once per press (key repeat does not press again).
    virtual void setPressHandler(PressHandler handler) = 0;

    // Takes chord system-wide under id, replacing what id held before. done runs exactly once, on the main
    // thread, possibly before grab returns; a release or a new grab of id meanwhile does not cancel it, so
    // a caller that changed its mind must ignore the outdated answer.
    virtual void grab(const QString &id, KeyChord chord, GrabCompletion done) = 0;
    virtual void release(const QString &id) = 0;

    // The chord a key event stands for, with the shift level taken off the key (nativeScanCode is the
    // event's hardware key code, 0 when unknown). None when the key cannot be bound.
    virtual std::optional<KeyChord> chordFromKeyEvent(int key, Qt::KeyboardModifiers modifiers,
                                                      quint32 nativeScanCode) const = 0;

    // A desktop that binds the keys for us (a portal) keeps them: every name is offered to it, bound or
    // not, with its title; suspending the shortcuts drops presses instead of giving the keys back, and the
    // desktop's own text for a name's trigger is what menus show.
    virtual bool boundByDesktop() const { return false; }
    virtual void describe(const QString &, const QString &) {}
    // A name without a binding of ours, which the user may still bind in the desktop's settings.
    virtual void offerUnbound(const QString &) {}
    // The desktop's text for the trigger of id; empty when it named none.
    virtual QString triggerText(const QString &) const { return {}; }
    // Runs on the main thread whenever the desktop's text for some trigger changed (a new binding, or the
    // user changed a key in the desktop's settings).
    virtual void setTriggersChangedHandler(TriggersChangedHandler) {}
};

} // namespace quillo
