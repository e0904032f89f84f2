// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/CaptureRequest.h"
#include "platform/KeyChord.h"
#include "shell/ShortcutName.h"

#include <QList>
#include <QString>

#include <optional>

namespace quillo {

// The catalogue of the fifteen global shortcuts: their names (the identifiers are part of the settings keys,
// never rename them), titles and groups. Only the three capture defaults are bound on a first launch.
// Every change of a binding is announced by GlobalShortcuts::shortcutsChanged.
class Hotkeys
{
public:
    struct Entry
    {
        ShortcutName name;
        QString title;
        bool enabled = true;
    };

    // A capture request and the shortcut that asks for it.
    struct CaptureShortcut
    {
        CaptureRequest request;
        const ShortcutName *name;
    };

    Hotkeys() = delete;

    // Every capture request that has a shortcut, in the status menu's order.
    static const QList<CaptureShortcut> &captureShortcuts();

    static const ShortcutName &allInOne();
    static const ShortcutName &captureArea();
    static const ShortcutName &captureFullscreen();
    static const ShortcutName &captureWindow();
    static const ShortcutName &capturePrevious();
    static const ShortcutName &selfTimer();
    static const ShortcutName &scrollingCapture();
    static const ShortcutName &captureText();
    static const ShortcutName &translateText();
    static const ShortcutName &askClaude();
    static const ShortcutName &recordScreen();
    static const ShortcutName &recordGIF();
    static const ShortcutName &pauseRecording();
    static const ShortcutName &captureHistory();
    static const ShortcutName &pinLast();

    static const QList<Entry> &captureEntries();
    static const QList<Entry> &recordingEntries();
    static const QList<Entry> &otherEntries();
    // The three lists in that order.
    static const QList<Entry> &allEntries();
    // The title of a catalogue name ("Capture Window"); empty for a name outside the catalogue.
    static QString titleOf(const ShortcutName &name);
    // Why a capture shortcut's request cannot run in this session, as one sentence for the user.
    static QString whyUnavailable(const CaptureShortcut &shortcut);
    static QList<ShortcutName> allNames();
};

} // namespace quillo
