// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/HistoryWindowController.h"

#include "core/ApplicationShell.h"
#include "core/DefaultsStore.h"
#include "core/WindowRole.h"
#include "ui/WindowFrameMemory.h"

#include <QGuiApplication>
#include <QScreen>

namespace quillo {

HistoryWindowController::HistoryWindowController(HistoryWindow::Dependencies dependencies,
                                                 DefaultsStore &settings, QObject *parent)
    : QObject(parent), m_deps(std::move(dependencies)), m_settings(settings)
{
}

// The shell's registry may be gone by now (the application is ending): it is not told.
HistoryWindowController::~HistoryWindowController() = default;

void HistoryWindowController::show()
{
    if (!m_window) {
        // The export sheet remembers its choices in the same settings store as the frame.
        if (!m_deps.exportSettings)
            m_deps.exportSettings = &m_settings;
        m_window = std::make_unique<HistoryWindow>(m_deps);
        m_deps.shell.setWindowRole(m_window.get(), WindowRole::other);
        // Centred first; a frame saved by an earlier run wins.
        if (const QScreen *screen = QGuiApplication::primaryScreen()) {
            QRect frame(QPoint(), m_window->size());
            frame.moveCenter(screen->availableGeometry().center());
            m_window->move(frame.topLeft());
        }
        restoreFrame();
        connect(m_window.get(), &HistoryWindow::closed, this, &HistoryWindowController::closed);
    }
    if (!m_registered) {
        m_deps.shell.noteWindowOpened(this);
        m_registered = true;
    }
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

void HistoryWindowController::closed()
{
    saveFrame();
    if (m_registered) {
        m_deps.shell.noteWindowClosed(this);
        m_registered = false;
    }
}

void HistoryWindowController::restoreFrame()
{
    WindowFrameMemory::restore(*m_window, m_settings, frameKey);
}

void HistoryWindowController::saveFrame()
{
    WindowFrameMemory::save(*m_window, m_settings, frameKey);
}

} // namespace quillo
