// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/StatusMenuModel.h"

#include "shell/Hotkeys.h"

namespace quillo {

namespace {

using Entry = StatusMenuModel::Entry;
using Command = StatusMenuModel::Command;
using Kind = CaptureRequest::Kind;

Entry separator()
{
    Entry entry;
    entry.separator = true;
    return entry;
}

Entry row(const QString &title, const QString &symbol, Command command, bool enabled = true)
{
    Entry entry;
    entry.title = title;
    entry.symbol = symbol;
    entry.command = command;
    entry.enabled = enabled;
    return entry;
}

Entry captureRow(const QString &title, const QString &symbol, const ShortcutName &shortcut,
                 CaptureRequest request, bool enabled)
{
    Entry entry = row(title, symbol, Command::capture, enabled);
    entry.shortcut = shortcut;
    entry.request = request;
    return entry;
}

void appendTopGroup(QList<Entry> &rows, const StatusMenuModel::State &state)
{
    if (!state.screenRecording)
        rows << row(QStringLiteral("Grant Screen Recording…"),
                    QStringLiteral("exclamationmark.triangle.fill"), Command::grantScreenRecording,
                    state.canShowOnboarding);
    if (state.shortcutConflict || state.competitorRunning)
        rows << row(QStringLiteral("Shortcut conflict with the desktop…"),
                    QStringLiteral("exclamationmark.triangle"), Command::shortcutConflict,
                    state.canShowSettings);
    if (!state.recording)
        return;
    Entry stop =
        row(QStringLiteral("Stop Recording"), QStringLiteral("stop.circle.fill"), Command::stopRecording);
    stop.danger = true;
    stop.shortcut = state.recordingGIF ? Hotkeys::recordGIF() : Hotkeys::recordScreen();
    stop.badge = state.elapsedText.value_or(QString());
    Entry pause =
        state.recordingPaused
            ? row(QStringLiteral("Resume Recording"), QStringLiteral("play.circle"), Command::togglePause)
            : row(QStringLiteral("Pause Recording"), QStringLiteral("pause.circle"), Command::togglePause);
    pause.shortcut = Hotkeys::pauseRecording();
    rows << stop << pause;
}

void appendCaptureGroup(QList<Entry> &rows, const StatusMenuModel::State &state)
{
    const bool can = state.canCapture;
    const bool canRecord = can && !state.recording;
    rows << captureRow(QStringLiteral("All-In-One"), QStringLiteral("rectangle.dashed"), Hotkeys::allInOne(),
                       CaptureRequest::of(Kind::allInOne), can)
         << captureRow(QStringLiteral("Capture Area"), QStringLiteral("rectangle.dashed.and.paperclip"),
                       Hotkeys::captureArea(), CaptureRequest::of(Kind::area), can)
         << captureRow(QStringLiteral("Capture Fullscreen"), QStringLiteral("macwindow.on.rectangle"),
                       Hotkeys::captureFullscreen(), CaptureRequest::of(Kind::fullscreen), can)
         << captureRow(QStringLiteral("Capture Window"), QStringLiteral("macwindow"),
                       Hotkeys::captureWindow(), CaptureRequest::of(Kind::window), can)
         << captureRow(QStringLiteral("Capture Previous Area"),
                       QStringLiteral("arrow.counterclockwise.square"), Hotkeys::capturePrevious(),
                       CaptureRequest::of(Kind::previousArea), can)
         << captureRow(QStringLiteral("Scrolling Capture"), QStringLiteral("arrow.up.and.down.square"),
                       Hotkeys::scrollingCapture(), CaptureRequest::of(Kind::scrolling), can)
         << captureRow(QStringLiteral("Self-Timer"), QStringLiteral("timer"), Hotkeys::selfTimer(),
                       CaptureRequest::of(Kind::timer), can)
         << captureRow(QStringLiteral("Capture Text (OCR)"), QStringLiteral("text.viewfinder"),
                       Hotkeys::captureText(), CaptureRequest::of(Kind::ocr), can)
         << captureRow(QStringLiteral("Translate Text…"), QStringLiteral("translate"),
                       Hotkeys::translateText(), CaptureRequest::of(Kind::translate), can)
         << captureRow(QStringLiteral("Ask Claude About Area…"), QStringLiteral("sparkles"),
                       Hotkeys::askClaude(), CaptureRequest::of(Kind::askClaude), can)
         << captureRow(QStringLiteral("Record Screen"), QStringLiteral("record.circle"),
                       Hotkeys::recordScreen(), CaptureRequest::record(false), canRecord)
         << captureRow(QStringLiteral("Record GIF"), QStringLiteral("photo.stack"), Hotkeys::recordGIF(),
                       CaptureRequest::record(true), canRecord);
}

void appendToolGroups(QList<Entry> &rows, const StatusMenuModel::State &state)
{
    Entry hideIcons =
        row(QStringLiteral("Hide Desktop Icons"), QStringLiteral("eye.slash"), Command::hideDesktopIcons);
    hideIcons.checked = state.hideDesktopIcons;
    rows << separator() << hideIcons << separator();

    Entry pinLast = row(QStringLiteral("Pin Last Capture"), QStringLiteral("pin"), Command::pinLastCapture,
                        state.hasLastResult && state.canPin);
    pinLast.shortcut = Hotkeys::pinLast();
    rows << row(QStringLiteral("Open Last Capture"), QStringLiteral("photo"), Command::openLastCapture,
                state.hasLastCaptureFile)
         << row(QStringLiteral("Restore Closed Thumbnail"), QStringLiteral("arrow.uturn.backward.square"),
                Command::restoreClosedThumbnail, state.hasRecentlyClosed && state.canRestoreThumbnail)
         << pinLast
         << row(QStringLiteral("Pin to the Screen…"), QStringLiteral("pin.square"), Command::pinFromFile,
                state.canPin)
         << separator();

    Entry history = row(QStringLiteral("Capture History…"), QStringLiteral("clock.arrow.circlepath"),
                        Command::captureHistory, state.canShowHistory);
    history.shortcut = Hotkeys::captureHistory();
    rows << history;
    if (state.libraryIsCurrentProvider)
        rows << row(QStringLiteral("Open Cloud Library"), QStringLiteral("icloud"),
                    Command::openCloudLibrary);
}

void appendApplicationGroup(QList<Entry> &rows, const StatusMenuModel::State &state)
{
    Entry updates = row(QStringLiteral("Check for Updates…"), QString(), Command::checkForUpdates,
                        state.canCheckForUpdates);
    if (state.updateAvailable)
        updates.badge = QStringLiteral("NEW");
    Entry settings = row(QStringLiteral("Settings…"), QString(), Command::settings, state.canShowSettings);
    settings.keyEquivalent = QKeySequence(Qt::CTRL | Qt::Key_Comma);
    Entry quit = row(QStringLiteral("Quit Quillo"), QString(), Command::quit);
    quit.keyEquivalent = QKeySequence(Qt::CTRL | Qt::Key_Q);
    rows << separator()
         << row(QStringLiteral("About Quillo"), QString(), Command::about, state.canShowSettings) << updates
         << separator() << settings << separator() << quit;
}

} // namespace

QList<Entry> StatusMenuModel::entries(const State &state)
{
    QList<Entry> rows;
    appendTopGroup(rows, state);
    if (!rows.isEmpty())
        rows << separator();
    appendCaptureGroup(rows, state);
    appendToolGroups(rows, state);
    appendApplicationGroup(rows, state);
    return rows;
}

} // namespace quillo
