// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/Hotkeys.h"

#include "shell/KeyCodeTable.h"

#include <QCoreApplication>

namespace quillo {

namespace {

// The defaults are the keys "3", "4" and "5" with shift and command.
constexpr quint64 shiftCommand = KeyCodeTable::shiftFlag | KeyCodeTable::commandFlag;

ShortcutName unbound(const char *identifier)
{
    return ShortcutName{QString::fromLatin1(identifier), std::nullopt};
}

} // namespace

const QList<Hotkeys::CaptureShortcut> &Hotkeys::captureShortcuts()
{
    using Kind = CaptureRequest::Kind;
    static const QList<CaptureShortcut> shortcuts{
        {CaptureRequest::of(Kind::allInOne), &allInOne()},
        {CaptureRequest::of(Kind::area), &captureArea()},
        {CaptureRequest::of(Kind::fullscreen), &captureFullscreen()},
        {CaptureRequest::of(Kind::window), &captureWindow()},
        {CaptureRequest::of(Kind::previousArea), &capturePrevious()},
        {CaptureRequest::of(Kind::scrolling), &scrollingCapture()},
        {CaptureRequest::of(Kind::timer), &selfTimer()},
        {CaptureRequest::of(Kind::ocr), &captureText()},
        {CaptureRequest::of(Kind::translate), &translateText()},
        {CaptureRequest::of(Kind::askClaude), &askClaude()},
        {CaptureRequest::record(false), &recordScreen()},
        {CaptureRequest::record(true), &recordGIF()},
    };
    return shortcuts;
}

const ShortcutName &Hotkeys::allInOne()
{
    static const ShortcutName name{QStringLiteral("allInOne"), KeyCodeTable::chord(23, shiftCommand)};
    return name;
}

const ShortcutName &Hotkeys::captureArea()
{
    static const ShortcutName name{QStringLiteral("captureArea"), KeyCodeTable::chord(21, shiftCommand)};
    return name;
}

const ShortcutName &Hotkeys::captureFullscreen()
{
    static const ShortcutName name{QStringLiteral("captureFullscreen"),
                                   KeyCodeTable::chord(20, shiftCommand)};
    return name;
}

const ShortcutName &Hotkeys::captureWindow()
{
    static const ShortcutName name = unbound("captureWindow");
    return name;
}

const ShortcutName &Hotkeys::capturePrevious()
{
    static const ShortcutName name = unbound("capturePrevious");
    return name;
}

const ShortcutName &Hotkeys::selfTimer()
{
    static const ShortcutName name = unbound("selfTimer");
    return name;
}

const ShortcutName &Hotkeys::scrollingCapture()
{
    static const ShortcutName name = unbound("scrollingCapture");
    return name;
}

const ShortcutName &Hotkeys::captureText()
{
    static const ShortcutName name = unbound("captureText");
    return name;
}

const ShortcutName &Hotkeys::translateText()
{
    static const ShortcutName name = unbound("translateText");
    return name;
}

const ShortcutName &Hotkeys::askClaude()
{
    static const ShortcutName name = unbound("askClaude");
    return name;
}

const ShortcutName &Hotkeys::recordScreen()
{
    static const ShortcutName name = unbound("recordScreen");
    return name;
}

const ShortcutName &Hotkeys::recordGIF()
{
    static const ShortcutName name = unbound("recordGIF");
    return name;
}

const ShortcutName &Hotkeys::pauseRecording()
{
    static const ShortcutName name = unbound("pauseRecording");
    return name;
}

const ShortcutName &Hotkeys::captureHistory()
{
    static const ShortcutName name = unbound("captureHistory");
    return name;
}

const ShortcutName &Hotkeys::pinLast()
{
    static const ShortcutName name = unbound("pinLast");
    return name;
}

const QList<Hotkeys::Entry> &Hotkeys::captureEntries()
{
    static const QList<Entry> entries = {
        {allInOne(), QStringLiteral("All-In-One")},
        {captureArea(), QStringLiteral("Capture Area")},
        {captureFullscreen(), QStringLiteral("Capture Fullscreen")},
        {captureWindow(), QStringLiteral("Capture Window")},
        {capturePrevious(), QStringLiteral("Capture Previous Area")},
        {selfTimer(), QStringLiteral("Self-Timer")},
        {scrollingCapture(), QStringLiteral("Scrolling Capture")},
        {captureText(), QStringLiteral("Capture Text (OCR)")},
        {translateText(), QStringLiteral("Translate Text")},
        {askClaude(), QStringLiteral("Ask Claude About Area")},
    };
    return entries;
}

const QList<Hotkeys::Entry> &Hotkeys::recordingEntries()
{
    static const QList<Entry> entries = {
        {recordScreen(), QStringLiteral("Record Screen / Stop")},
        {recordGIF(), QStringLiteral("Record GIF / Stop")},
        {pauseRecording(), QStringLiteral("Pause / Resume Recording")},
    };
    return entries;
}

const QList<Hotkeys::Entry> &Hotkeys::otherEntries()
{
    static const QList<Entry> entries = {
        {captureHistory(), QStringLiteral("Capture History")},
        {pinLast(), QStringLiteral("Pin last capture")},
    };
    return entries;
}

const QList<Hotkeys::Entry> &Hotkeys::allEntries()
{
    static const QList<Entry> entries = captureEntries() + recordingEntries() + otherEntries();
    return entries;
}

QList<ShortcutName> Hotkeys::allNames()
{
    QList<ShortcutName> names;
    for (const Entry &entry : allEntries())
        names.append(entry.name);
    return names;
}

QString Hotkeys::titleOf(const ShortcutName &name)
{
    for (const Entry &entry : allEntries()) {
        if (entry.name.identifier == name.identifier)
            return entry.title;
    }
    return {};
}

QString Hotkeys::whyUnavailable(const CaptureShortcut &shortcut)
{
    using Kind = CaptureRequest::Kind;
    const QString title = titleOf(*shortcut.name);
    switch (shortcut.request.kind) {
    case Kind::window:
        return QCoreApplication::translate(
                   "Hotkeys",
                   "%1 isn't available: this desktop doesn't let Quillo see other programs' windows.")
            .arg(title);
    case Kind::scrolling:
        return QCoreApplication::translate(
                   "Hotkeys",
                   "%1 isn't available: this desktop doesn't let Quillo scroll other programs' windows.")
            .arg(title);
    default:
        return QCoreApplication::translate("Hotkeys", "%1 isn't available in this session.").arg(title);
    }
}

} // namespace quillo
