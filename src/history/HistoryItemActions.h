// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "history/HistoryItem.h"

#include <QObject>

namespace quillo {

class ApplicationShell;
class CapturePreferences;
class EditorService;
class FileSharing;
class HistoryStore;
class PinService;
class Pipeline;
class ToastCenter;

// What a history tile does with its item: open it, copy it, show it in the file manager, pin or unpin it.
// Each acts on the one item it is given; failures are quiet except Copy, which says what happened in the
// window's toast. Main thread only.
class HistoryItemActions : public QObject
{
    Q_OBJECT

public:
    struct Dependencies
    {
        HistoryStore &store;
        CapturePreferences &capture; // the clipboard mode
        ApplicationShell &shell;     // the video editor
        EditorService &editor;
        PinService &pins;
        Pipeline *pipeline = nullptr; // the clipboard; none: Copy writes nothing
        FileSharing *sharing = nullptr;
        ToastCenter &toast;
    };

    explicit HistoryItemActions(Dependencies dependencies, QObject *parent = nullptr);

    // A recording in the video editor; a screenshot in the annotation editor (nothing when its image does
    // not load).
    void open(const HistoryItem &item);
    // A recording as its file; a screenshot as the clipboard mode says. "Copied", or "Couldn't copy — the
    // image file is missing" when nothing could be written.
    void copy(const HistoryItem &item);
    // The file selected in the file manager; its folder opened when no file manager answers.
    void showInFiles(const HistoryItem &item);
    // Unpin closes every pin of the item; Pin to Screen opens one (a failure toast when the image does not
    // load).
    void togglePin(const HistoryItem &item);

    static QString copiedText();
    static QString copyFailedText();
    // What Edit (or a double click) says when the item's file is gone.
    static QString openFailedText();
    static QString pinFailedText();

private:
    Dependencies m_deps;
};

} // namespace quillo
