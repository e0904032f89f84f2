// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/RecordingSession.h"

#include "shell/GlobalShortcuts.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QWidget>

namespace quillo {

namespace {

// Main thread only, like every recorder.
QPointer<RecordingSession> currentSession;

QWindow *windowOf(QObject *receiver)
{
    if (auto *window = qobject_cast<QWindow *>(receiver))
        return window;
    if (auto *widget = qobject_cast<QWidget *>(receiver))
        return widget->window()->windowHandle();
    return nullptr;
}

} // namespace

RecordingSession::RecordingSession(GlobalShortcuts &shortcuts, KeyHandler handler,
                                   std::function<void()> onEnd, QObject *parent)
    : QObject(parent), m_shortcuts(shortcuts), m_handler(std::move(handler)), m_onEnd(std::move(onEnd))
{
}

RecordingSession::~RecordingSession()
{
    // Never leave the shortcuts suspended behind a session that disappears; onEnd may reach a dying owner.
    m_onEnd = nullptr;
    end();
}

RecordingSession *RecordingSession::current()
{
    return currentSession.data();
}

void RecordingSession::start()
{
    if (m_ended || m_monitoring)
        return;
    if (currentSession && currentSession != this)
        currentSession->end();
    currentSession = this;
    m_shortcuts.setEnabled(false);

    m_window = QGuiApplication::focusWindow();
    m_hasWindow = !m_window.isNull();
    qApp->installEventFilter(this);
    m_monitoring = true;

    if (!m_window)
        return;
    m_observers.append(connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow *focused) {
        if (focused != m_window)
            end();
    }));
    m_observers.append(connect(m_window, &QWindow::visibleChanged, this, [this](bool visible) {
        if (!visible)
            end();
    }));
    m_observers.append(connect(m_window, &QObject::destroyed, this, [this] { end(); }));
}

void RecordingSession::end()
{
    if (m_ended)
        return;
    m_ended = true;
    if (m_monitoring) {
        qApp->removeEventFilter(this);
        m_monitoring = false;
    }
    for (const QMetaObject::Connection &observer : std::as_const(m_observers))
        disconnect(observer);
    m_observers.clear();
    // A session ended after another became current leaves the switch to that one.
    if (currentSession == this) {
        currentSession = nullptr;
        m_shortcuts.setEnabled(true);
    }
    if (m_onEnd)
        m_onEnd();
}

bool RecordingSession::isOwnWindow(QObject *receiver) const
{
    if (!m_hasWindow)
        return true;
    // A window that closed meanwhile and a receiver without a window count as the same.
    return windowOf(receiver) == m_window.data();
}

bool RecordingSession::eventFilter(QObject *watched, QEvent *event)
{
    if (m_ended || !isOwnWindow(watched))
        return false;
    if (event->type() == QEvent::ShortcutOverride) {
        // Claim the key so that no menu or button shortcut of the window fires; the press then comes to us.
        event->accept();
        return true;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    if (m_handler)
        m_handler(static_cast<QKeyEvent *>(event));
    return true;
}

} // namespace quillo
