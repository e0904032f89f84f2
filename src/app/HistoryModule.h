// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/HistoryService.h"

#include <QString>

#include <functional>
#include <memory>

namespace quillo {

class ApplicationShell;
class DefaultsStore;
class EditorService;
class FileSharing;
class PinService;
class Pipeline;
class QuickAccessService;
class Preferences;
class Scheduler;
class ScrollingService;
class TextService;

// Builds the capture history over the user's history folder ($XDG_DATA_HOME/Quillo/History unless a root
// is given), with its text indexing through the text service (made after the history, hence asked for when
// needed) and the backlog of indexing on the scheduler.
namespace HistoryModule {

struct Needs
{
    Preferences &prefs;
    QString root;                             // empty: the user's history folder
    Scheduler *scheduler = nullptr;           // null: no backlog of indexing at start
    std::function<TextService *()> text = {}; // empty or null: nothing is indexed
};

std::unique_ptr<HistoryService> make(const Needs &needs);

// What the history window reaches: made after the history, so the window is attached once they exist.
struct WindowNeeds
{
    Preferences &prefs;
    DefaultsStore &settings; // the window's frame
    Scheduler &scheduler;
    ApplicationShell &shell;
    EditorService &editor;
    PinService &pins;
    Pipeline *pipeline = nullptr;   // null: Copy writes nothing
    FileSharing *sharing = nullptr; // null: Show in Files opens the folder
    std::function<void()> showRetentionSettings;
};

// Gives our history store its window (the status menu's "Capture History…" and the shortcut then open
// it); another history service is left as it is.
void attachWindow(HistoryService &history, const WindowNeeds &needs);

// Our history's text indexing starts no reading while our scrolling capture's work or a pipeline's run is in
// flight, nor (for a while) while Quick Access cards are shown: the captures' pictures and a reading's bands
// and engines would be in memory at once. Other services are left as they are; a null pipeline holds nothing.
void holdIndexingDuring(HistoryService &history, ScrollingService &scrolling, const Pipeline *pipeline,
                        QuickAccessService &quickAccess);

} // namespace HistoryModule

} // namespace quillo
