// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QWindow>

#include <functional>

class QKeyEvent;

namespace quillo {

class GlobalShortcuts;

// One recording of a shortcut recorder. While it is the current session every global shortcut is suspended
// and the key presses of the window that was active at the start go to the handler instead of the window
// (with no active window: every key press). It ends when that window loses focus or closes, when another
// session starts, or when its owner ends it; it ends once.
class RecordingSession : public QObject
{
    Q_OBJECT

public:
    using KeyHandler = std::function<void(QKeyEvent *event)>;

    RecordingSession(GlobalShortcuts &shortcuts, KeyHandler handler, std::function<void()> onEnd,
                     QObject *parent = nullptr);
    ~RecordingSession() override;

    // The one session that records in the whole application, or null.
    static RecordingSession *current();

    void start();
    void end();
    bool hasEnded() const { return m_ended; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool isOwnWindow(QObject *receiver) const;

    GlobalShortcuts &m_shortcuts;
    KeyHandler m_handler;
    std::function<void()> m_onEnd;
    QPointer<QWindow> m_window;
    bool m_hasWindow = false;
    bool m_monitoring = false;
    QList<QMetaObject::Connection> m_observers;
    bool m_ended = false;
};

} // namespace quillo
