// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/CaptureRequest.h"
#include "overlay/OverlayIntent.h"

#include <QObject>

namespace quillo {

class AskClaudeService;
class Capturer;
class EditorService;
class RecordingService;
class ScrollingService;
class TextService;

// What this build and session offer: which captures can be asked for (by the shortcuts, the menu and the
// all-in-one bar) and which intents a confirmed selection can be used for. A recording needs the recorder,
// annotating the editor, reading text the text service; every capture but fullscreen and the self-timer
// needs the selection overlay; without a window list there is no window mode, picking or window shortcut.
// Main thread only.
class CaptureOffer : public QObject
{
    Q_OBJECT

public:
    // Set by name; each reference must outlive the offer.
    struct Sources
    {
        const Capturer &capturer; // whether windows can be listed
        RecordingService &recording;
        ScrollingService &scrolling;
        TextService &text;
        EditorService &editor;
        AskClaudeService &askClaude;
        bool overlay = false; // the selection overlay can be shown
    };

    explicit CaptureOffer(const Sources &sources, QObject *parent = nullptr);

    bool canServe(const CaptureRequest &request) const;
    bool intentAvailable(OverlayIntent intent) const;
    bool windowsAvailable() const;
    // The request that asks for what a tool of the selection does (an area for the plain intents).
    static CaptureRequest requestFor(OverlayIntent intent);

signals:
    // One of the services behind the offer became available or unavailable.
    void changed();

private:
    Sources m_sources;
};

} // namespace quillo
