// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QRectF>

#include <memory>

namespace quillo {

// What the desktop's accessibility service tells about the focused control of any program: whether it takes
// a password, and where its text caret is. Watched only between start and stop, answered in the background
// (never a blocking call on the interface thread); signals arrive on the main thread. Nothing of the
// control's text is read.
class AccessibilityFocus : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~AccessibilityFocus() override = default;

    // False when the session has no accessibility service: nothing is reported then. After a true start the
    // focus is unknown until the first focusChanged.
    virtual bool start() = 0;
    virtual void stop() = 0;

signals:
    // The focused control changed (and once after start: the control focused then, when one is found).
    // password: what is typed must not show: a password field, or a control that cannot be told from one
    // (the focused program shows the service nothing).
    void focusChanged(bool password);
    // The focused control's caret, or the control itself where it is small and has no caret to give,
    // in global points.
    void caretMoved(QRectF global);
};

// Opens watchers of the accessible focus; absent where the session has no accessibility service.
class AccessibilityFocusBackend
{
public:
    virtual ~AccessibilityFocusBackend() = default;
    virtual std::unique_ptr<AccessibilityFocus> open() = 0;
};

} // namespace quillo
