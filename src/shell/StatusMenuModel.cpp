// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/StatusMenuModel.h"

#include "shell/Hotkeys.h"

#include <QCoreApplication>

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

// Enabled while the coordinator can carry the request out; a recording also not while one runs.
Entry captureRow(const QString &title, const QString &symbol, const ShortcutName &shortcut,
                 CaptureRequest request, const StatusMenuModel::State &state)
{
    const bool busy = request.kind == CaptureRequest::Kind::record && state.recording;
    Entry entry = row(title, symbol, Command::capture, state.servable.contains(request) && !busy);
    entry.shortcut = shortcut;
    entry.request = request;
    return entry;
}

// The first sentence of a reason: the menu's row; the whole text is shown when it is chosen.
QString firstSentence(const QString &text)
{
    const qsizetype end = text.indexOf(QLatin1Char('.'));
    return end < 0 ? text : text.left(end + 1);
}

void appendTopGroup(QList<Entry> &rows, const StatusMenuModel::State &state)
{
    if (!state.screenUnreadable.isEmpty())
        rows << row(firstSentence(state.screenUnreadable), QStringLiteral("exclamationmark.triangle.fill"),
                    Command::explainScreenUnreadable);
    // Nothing to grant where the session cannot see the screen at all: the row above says why.
    if (!state.screenRecording && state.screenUnreadable.isEmpty())
        rows << row(QCoreApplication::translate("StatusMenu", "Grant Screen Recording…"),
                    QStringLiteral("exclamationmark.triangle.fill"), Command::grantScreenRecording,
                    state.canShowOnboarding);
    if (state.shortcutConflict || state.competitorRunning)
        rows << row(QCoreApplication::translate("StatusMenu", "Shortcut conflict with the desktop…"),
                    QStringLiteral("exclamationmark.triangle"), Command::shortcutConflict,
                    state.canShowSettings);
    if (!state.recording)
        return;
    Entry stop = row(QCoreApplication::translate("StatusMenu", "Stop Recording"),
                     QStringLiteral("stop.circle.fill"), Command::stopRecording);
    stop.danger = true;
    stop.shortcut = state.recordingGIF ? Hotkeys::recordGIF() : Hotkeys::recordScreen();
    stop.badge = state.elapsedText.value_or(QString());
    Entry pause = state.recordingPaused ? row(QCoreApplication::translate("StatusMenu", "Resume Recording"),
                                              QStringLiteral("play.circle"), Command::togglePause)
                                        : row(QCoreApplication::translate("StatusMenu", "Pause Recording"),
                                              QStringLiteral("pause.circle"), Command::togglePause);
    pause.shortcut = Hotkeys::pauseRecording();
    // Where the recording bar is not shown (Wayland), the menu is the only way to throw a recording away.
    const Entry discard = row(QCoreApplication::translate("StatusMenu", "Discard Recording"),
                              QStringLiteral("trash"), Command::discardRecording);
    rows << stop << pause << discard;
}

void appendCaptureGroup(QList<Entry> &rows, const StatusMenuModel::State &state)
{
    rows << captureRow(QCoreApplication::translate("StatusMenu", "All-In-One"),
                       QStringLiteral("rectangle.dashed"), Hotkeys::allInOne(),
                       CaptureRequest::of(Kind::allInOne), state)
         << captureRow(QCoreApplication::translate("StatusMenu", "Capture Area"),
                       QStringLiteral("rectangle.dashed.and.paperclip"), Hotkeys::captureArea(),
                       CaptureRequest::of(Kind::area), state)
         << captureRow(QCoreApplication::translate("StatusMenu", "Capture Fullscreen"),
                       QStringLiteral("macwindow.on.rectangle"), Hotkeys::captureFullscreen(),
                       CaptureRequest::of(Kind::fullscreen), state)
         << captureRow(QCoreApplication::translate("StatusMenu", "Capture Window"),
                       QStringLiteral("macwindow"), Hotkeys::captureWindow(),
                       CaptureRequest::of(Kind::window), state)
         << captureRow(QCoreApplication::translate("StatusMenu", "Capture Previous Area"),
                       QStringLiteral("arrow.counterclockwise.square"), Hotkeys::capturePrevious(),
                       CaptureRequest::of(Kind::previousArea), state)
         << captureRow(QCoreApplication::translate("StatusMenu", "Scrolling Capture"),
                       QStringLiteral("arrow.up.and.down.square"), Hotkeys::scrollingCapture(),
                       CaptureRequest::of(Kind::scrolling), state)
         << captureRow(QCoreApplication::translate("StatusMenu", "Self-Timer"), QStringLiteral("timer"),
                       Hotkeys::selfTimer(), CaptureRequest::of(Kind::timer), state)
         << captureRow(QCoreApplication::translate("StatusMenu", "Capture Text (OCR)"),
                       QStringLiteral("text.viewfinder"), Hotkeys::captureText(),
                       CaptureRequest::of(Kind::ocr), state)
         << captureRow(QCoreApplication::translate("StatusMenu", "Translate Text…"),
                       QStringLiteral("translate"), Hotkeys::translateText(),
                       CaptureRequest::of(Kind::translate), state)
         << captureRow(QCoreApplication::translate("StatusMenu", "Ask Claude About Area…"),
                       QStringLiteral("sparkles"), Hotkeys::askClaude(), CaptureRequest::of(Kind::askClaude),
                       state)
         << captureRow(QCoreApplication::translate("StatusMenu", "Record Screen"),
                       QStringLiteral("record.circle"), Hotkeys::recordScreen(),
                       CaptureRequest::record(false), state)
         << captureRow(QCoreApplication::translate("StatusMenu", "Record GIF"), QStringLiteral("photo.stack"),
                       Hotkeys::recordGIF(), CaptureRequest::record(true), state);
}

} // namespace

QList<CaptureRequest> StatusMenuModel::captureRequests()
{
    QList<CaptureRequest> requests;
    for (const Hotkeys::CaptureShortcut &shortcut : Hotkeys::captureShortcuts())
        requests << shortcut.request;
    return requests;
}

namespace {

void appendToolGroups(QList<Entry> &rows, const StatusMenuModel::State &state)
{
    Entry hideIcons = row(QCoreApplication::translate("StatusMenu", "Hide Desktop Icons"),
                          QStringLiteral("eye.slash"), Command::hideDesktopIcons);
    hideIcons.checked = state.hideDesktopIcons;
    rows << separator() << hideIcons << separator();

    Entry pinLast = row(QCoreApplication::translate("StatusMenu", "Pin Last Capture"), QStringLiteral("pin"),
                        Command::pinLastCapture, state.hasLastResult && state.canPin);
    pinLast.shortcut = Hotkeys::pinLast();
    rows << row(QCoreApplication::translate("StatusMenu", "Open Last Capture"), QStringLiteral("photo"),
                Command::openLastCapture, state.hasLastCaptureFile)
         << row(QCoreApplication::translate("StatusMenu", "Restore Closed Thumbnail"),
                QStringLiteral("arrow.uturn.backward.square"), Command::restoreClosedThumbnail,
                state.hasRecentlyClosed && state.canRestoreThumbnail)
         << pinLast
         << row(QCoreApplication::translate("StatusMenu", "Pin to the Screen…"), QStringLiteral("pin.square"),
                Command::pinFromFile, state.canPin)
         << separator();

    Entry history =
        row(QCoreApplication::translate("StatusMenu", "Capture History…"),
            QStringLiteral("clock.arrow.circlepath"), Command::captureHistory, state.canShowHistory);
    history.shortcut = Hotkeys::captureHistory();
    rows << history;
    if (state.libraryIsCurrentProvider)
        rows << row(QCoreApplication::translate("StatusMenu", "Open Cloud Library"), QStringLiteral("icloud"),
                    Command::openCloudLibrary);
}

void appendApplicationGroup(QList<Entry> &rows, const StatusMenuModel::State &state)
{
    Entry updates = row(QCoreApplication::translate("StatusMenu", "Check for Updates…"), QString(),
                        Command::checkForUpdates, state.canCheckForUpdates);
    if (state.updateAvailable)
        updates.badge = QCoreApplication::translate("StatusMenu", "NEW");
    Entry settings = row(QCoreApplication::translate("StatusMenu", "Settings…"), QString(), Command::settings,
                         state.canShowSettings);
    settings.keyEquivalent = QKeySequence(Qt::CTRL | Qt::Key_Comma);
    Entry quit = row(QCoreApplication::translate("StatusMenu", "Quit Quillo"), QString(), Command::quit);
    quit.keyEquivalent = QKeySequence(Qt::CTRL | Qt::Key_Q);
    rows << separator()
         << row(QCoreApplication::translate("StatusMenu", "About Quillo"), QString(), Command::about,
                state.canShowSettings)
         << updates << separator() << settings << separator() << quit;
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
