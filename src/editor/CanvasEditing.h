// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editor/CanvasImageDrop.h"
#include "editor/CanvasKeyboard.h"
#include "editor/CanvasPointerEditing.h"
#include "editor/CanvasTextEditing.h"

#include <QObject>

namespace quillo {

class CanvasView;
class Preferences;
class WindowSystem;

// Everything a user does on the canvas itself: pointer gestures, inline text, plain keys, the context
// menu, crop mode, dropped and pasted pictures. It watches the canvas's input events and edits the document
// through its one commit path. Owned by the canvas (a child object). Main thread only.
class CanvasEditing : public QObject
{
    Q_OBJECT

public:
    CanvasEditing(CanvasView &canvas, Preferences &prefs, const WindowSystem &windows);
    ~CanvasEditing() override;

    CanvasView &canvas() const { return m_canvas; }
    CanvasTextEditing &text() { return *m_text; }
    CanvasPointerEditing &pointer() { return m_pointer; }
    CanvasImageDrop &drop() { return m_drop; }

    // Crop mode: entered with the whole image selected and the aspect "Free" (again: reset), applied (one
    // undo step "Crop" unless it is the whole image) or left without cropping.
    void beginCrop();
    void applyCrop();
    void cancelCrop();
    // Re-cuts the rectangle around its centre when the label has a ratio.
    void setCropAspect(const QString &label);
    // Pictures from the clipboard at the centre of the canvas's visible part.
    bool pasteFromClipboard();
    // The canvas's plain keys (tools, crop, delete, nudge, Escape), also for keys the window hands over
    // from a control that does not use them; none while a text is typed. True when the key was used.
    bool keyPress(const QKeyEvent &event);
    // The current tool becomes the "lastTool" setting.
    void saveLastTool();
    // The right-click menu for the annotation under a canvas point; none on empty canvas.
    void showContextMenu(QPointF canvasPoint, QPoint globalPoint);

signals:
    // The "i" key: the window samples a colour from the screen.
    void eyedropperRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool mouseEvent(QEvent *event);
    bool dragEvent(QEvent *event);
    void noteTouch(double timestamp);
    // Pinch and Ctrl+wheel zoom the enclosing scroll view; the view state follows.
    void magnifyBy(double factor);

    CanvasView &m_canvas;
    Preferences &m_prefs;
    CanvasTextEditing *m_text;
    CanvasPointerEditing m_pointer;
    CanvasImageDrop m_drop;
    CanvasKeyboard m_keyboard;
    bool m_pressed = false;
};

} // namespace quillo
