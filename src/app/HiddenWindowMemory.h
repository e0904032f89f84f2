// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QObject>

class QWidget;

namespace quillo {

class Scheduler;
class WindowSystem;

// Our windows that are hidden rather than destroyed (settings, history, editors and the like) keep a
// display-sized paint buffer each for as long as the agent runs. Once one has stayed hidden for a while,
// the memory under its buffer goes back to the system; the buffer itself stays, and the window is painted
// whole when it is shown again. The overlay is left alone: its first frame must come at once. Main thread
// only; watches every top-level widget of the application.
class HiddenWindowMemory : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 hiddenMs = 60'000;

    HiddenWindowMemory(WindowSystem &windowSystem, Scheduler &scheduler, QObject *parent = nullptr);
    ~HiddenWindowMemory() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void hidden(QWidget *window);
    void shown(QWidget *window);
    void release(QWidget *window, quint64 hiding);
    void track(QWidget *window);

    WindowSystem &m_windowSystem;
    Scheduler &m_scheduler;
    // Per watched window: the number of the hiding its pending release belongs to (0 while shown), and
    // whether its memory has gone.
    struct State
    {
        quint64 hiding = 0;
        bool released = false;
    };
    QHash<QObject *, State> m_windows;
    quint64 m_hidings = 0;
};

} // namespace quillo
