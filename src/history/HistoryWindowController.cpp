// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/HistoryWindowController.h"

#include "core/ApplicationShell.h"
#include "core/DefaultsStore.h"
#include "core/WindowRole.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QScreen>

#include <algorithm>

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
    const QJsonArray frame = m_settings.jsonValue(frameKey).toArray();
    if (frame.size() != 4)
        return;
    const QRect stored(frame.at(0).toInt(), frame.at(1).toInt(), frame.at(2).toInt(), frame.at(3).toInt());
    // A frame that no longer meets any screen (a monitor was unplugged) is not restored.
    const QList<QScreen *> screens = QGuiApplication::screens();
    const bool visible = std::any_of(screens.begin(), screens.end(), [&](const QScreen *screen) {
        return screen->availableGeometry().intersects(stored);
    });
    if (!visible || stored.width() <= 0 || stored.height() <= 0)
        return;
    m_window->resize(stored.size().expandedTo(m_window->minimumSize()));
    m_window->move(stored.topLeft());
}

void HistoryWindowController::saveFrame()
{
    const QRect frame(m_window->pos(), m_window->size());
    const QJsonArray stored{frame.x(), frame.y(), frame.width(), frame.height()};
    if (m_settings.jsonValue(frameKey) != QJsonValue(stored))
        m_settings.setValue(frameKey, stored);
}

} // namespace quillo
