// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/CaptureRequest.h"
#include "shell/ShortcutName.h"

#include <QKeySequence>
#include <QList>
#include <QString>

#include <optional>

namespace quillo {

// The status menu as a list of rows, worked out from a snapshot of the state it shows, so that the rows,
// their order, visibility and enabled states do not depend on the tray host that draws them. The snapshot
// is kept current by StatusItemController from the change signals of its sources.
class StatusMenuModel
{
public:
    enum class Command {
        none, // separators
        grantScreenRecording,
        shortcutConflict,
        stopRecording,
        togglePause,
        discardRecording,
        explainScreenUnreadable,
        capture,
        hideDesktopIcons,
        openLastCapture,
        restoreClosedThumbnail,
        pinLastCapture,
        pinFromFile,
        captureHistory,
        openCloudLibrary,
        about,
        checkForUpdates,
        settings,
        quit
    };

    struct State
    {
        bool screenRecording = true;
        bool shortcutConflict = false;
        bool competitorRunning = false;
        bool recording = false;
        bool recordingGIF = false;
        bool recordingPaused = false;
        std::optional<QString> elapsedText;
        bool hideDesktopIcons = false;
        bool hasLastCaptureFile = false;
        bool hasRecentlyClosed = false;
        bool hasLastResult = false;
        bool libraryIsCurrentProvider = false;
        bool updateAvailable = false;
        // Why nothing can be captured in this session, where the platform knows (empty otherwise).
        QString screenUnreadable;

        // Which of the other subsystems are part of this build; rows that need a missing one are disabled.
        QList<CaptureRequest> servable; // the capture requests the coordinator can carry out now
        bool canShowOnboarding = false;
        bool canShowSettings = false;
        bool canRestoreThumbnail = false;
        bool canPin = false;
        bool canShowHistory = false;
        bool canCheckForUpdates = false;

        friend bool operator==(const State &, const State &) = default;
    };

    struct Entry
    {
        bool separator = false;
        QString title;
        QString symbol;
        bool danger = false;                  // the symbol is tinted in the danger colour
        std::optional<ShortcutName> shortcut; // its current binding is shown
        QKeySequence keyEquivalent;
        bool enabled = true;
        bool checked = false;
        QString badge;
        Command command = Command::none;
        CaptureRequest request; // Command::capture only
    };

    StatusMenuModel() = delete;

    static QList<Entry> entries(const State &state);
    // Every request of the capture rows, in menu order.
    static QList<CaptureRequest> captureRequests();
};

} // namespace quillo
