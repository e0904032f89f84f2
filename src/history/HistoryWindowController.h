// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "history/HistoryWindow.h"

#include <QObject>
#include <QStringView>

#include <memory>

namespace quillo {

class DefaultsStore;

// The one Capture History window of the process, made on the first show and kept (with its state) until
// the end. Showing prunes the history and queues its text indexing first (the store's showHistory does
// both), registers the window with the shell and brings it to the front; closing tells the shell. The
// frame is kept in the settings store under "OstrelHistory" and restored on the next start when it still
// meets a screen.
class HistoryWindowController : public QObject
{
    Q_OBJECT

public:
    static constexpr QStringView frameKey = u"OstrelHistory";

    HistoryWindowController(HistoryWindow::Dependencies dependencies, DefaultsStore &settings,
                            QObject *parent = nullptr);
    ~HistoryWindowController() override;

    // Shows the window (made now on the first call); the store's showHistory has pruned and indexed.
    void show();
    // The window once made.
    HistoryWindow *window() const { return m_window.get(); }

private:
    void restoreFrame();
    void saveFrame();
    void closed();

    HistoryWindow::Dependencies m_deps;
    DefaultsStore &m_settings;
    std::unique_ptr<HistoryWindow> m_window;
    bool m_registered = false;
};

} // namespace quillo
