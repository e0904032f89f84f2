// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMetaType>
#include <QObject>
#include <QPointF>
#include <QString>
#include <Qt>

#include <memory>

namespace quillo {

// One key pressed anywhere on the desktop. Only the recording's keystroke display reads it; nothing of it is
// logged, stored or sent.
struct KeyPress
{
    quint32 keysym = 0;              // X keysym (the same numbers under Wayland's xkb)
    QString text;                    // the characters the key gives with the modifiers held
    QString unmodifiedText;          // the characters it gives with no modifier applied
    Qt::KeyboardModifiers modifiers; // Control, Alt, Shift and Meta (Super)
    bool repeat = false;             // a press of a key already held
};

// Clicks, key presses and pointer moves of the whole desktop, observed without taking them from the
// program that gets them. A monitor observes only between start and stop, so nothing is seen while no
// recording asks for it. Signals arrive on the main thread.
class InputMonitor : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~InputMonitor() override = default;

    // False when the session will not let us observe; nothing is delivered then.
    virtual bool start() = 0;
    virtual void stop() = 0;

signals:
    // A left or right button went down; where the pointer is, in global points.
    void clicked(QPointF global);
    void keyPressed(const quillo::KeyPress &key);
    // The pointer moved (at most about a hundred times a second), in global points.
    void pointerMoved(QPointF global);
};

// Opens input monitors; absent where the session lets no program observe others' input.
class InputMonitorBackend
{
public:
    virtual ~InputMonitorBackend() = default;
    virtual std::unique_ptr<InputMonitor> open() = 0;
};

} // namespace quillo

Q_DECLARE_METATYPE(quillo::KeyPress)
