// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/CanvasEditing.h"

#include "annotation/EditorDocument.h"
#include "core/EnumLabels.h"
#include "core/Preferences.h"
#include "editor/CanvasScrollView.h"
#include "editor/CanvasView.h"
#include "editor/CropShaping.h"
#include "editor/EditorUI.h"
#include "ui/TouchInput.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QWheelEvent>

#include <cmath>

namespace quillo {

CanvasEditing::CanvasEditing(CanvasView &canvas, Preferences &prefs, const WindowSystem &windows)
    : QObject(&canvas), m_canvas(canvas), m_prefs(prefs), m_text(new CanvasTextEditing(canvas, windows)),
      m_pointer(canvas, *m_text), m_drop(canvas, *m_text), m_keyboard(*this)
{
    canvas.setAcceptDrops(true);
    canvas.installEventFilter(this);
}

CanvasEditing::~CanvasEditing() = default;

void CanvasEditing::beginCrop()
{
    m_text->commit();
    m_canvas.document().setSelection(std::nullopt);
    EditorUI &ui = m_canvas.ui();
    ui.setCrop(QRectF(QPointF(), m_canvas.document().pointSize()));
    ui.setCropAspect(QStringLiteral("Free"));
    m_canvas.update();
}

void CanvasEditing::applyCrop()
{
    EditorUI &ui = m_canvas.ui();
    const std::optional<QRectF> crop = ui.crop();
    if (!crop)
        return;
    if (*crop != QRectF(QPointF(), m_canvas.document().pointSize()))
        m_canvas.document().crop(*crop);
    ui.setCrop(std::nullopt);
    m_canvas.update();
}

void CanvasEditing::cancelCrop()
{
    m_canvas.ui().setCrop(std::nullopt);
    m_canvas.update();
}

void CanvasEditing::setCropAspect(const QString &label)
{
    EditorUI &ui = m_canvas.ui();
    ui.setCropAspect(label);
    const std::optional<double> ratio = CropShaping::ratio(label);
    if (ui.crop() && ratio)
        ui.setCrop(CropShaping::recut(*ui.crop(), *ratio));
    m_canvas.update();
}

bool CanvasEditing::pasteFromClipboard()
{
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    if (!data)
        return false;
    const QRect visible = m_canvas.visibleRegion().boundingRect();
    const QPointF centre =
        m_canvas.canvasPoint(visible.isEmpty() ? m_canvas.rect().center() : visible.center());
    return m_drop.paste(*data, m_canvas.imagePoint(centre));
}

void CanvasEditing::saveLastTool()
{
    m_prefs.editor().setLastTool(enumLabel(m_canvas.document().tool()));
}

void CanvasEditing::showContextMenu(QPointF canvasPoint, QPoint globalPoint)
{
    const std::optional<Annotation> hit = m_canvas.annotationAt(m_canvas.imagePoint(canvasPoint));
    if (!hit)
        return;
    EditorDocument *document = &m_canvas.document();
    document->setSelection(hit->id);
    const QUuid id = hit->id;
    auto *menu = new QMenu(&m_canvas);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addAction(tr("Bring Forward"), document, [document, id] { document->reorder(id, true); });
    menu->addAction(tr("Send Back"), document, [document, id] { document->reorder(id, false); });
    menu->addAction(tr("Duplicate"), document, [document, id] { document->duplicate(id); });
    menu->addSeparator();
    menu->addAction(tr("Delete"), document, [document, id] { document->remove(id); });
    menu->popup(globalPoint);
}

void CanvasEditing::noteTouch(double timestamp)
{
    const bool touch = m_canvas.touchInput().isTouchEvent(TouchInput::EventKind::leftMouseDown, timestamp,
                                                          m_canvas.touchControls());
    m_canvas.setTouchMode(touch);
}

bool CanvasEditing::mouseEvent(QEvent *event)
{
    auto *mouse = static_cast<QMouseEvent *>(event);
    const QPointF point = m_canvas.canvasPoint(mouse->position());
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (mouse->button() != Qt::LeftButton)
            return false;
        noteTouch(mouse->timestamp() / 1000.0);
        m_canvas.setFocus(Qt::MouseFocusReason);
        m_pressed = true;
        m_pointer.press(point, mouse->modifiers(), event->type() == QEvent::MouseButtonDblClick);
        return true;
    case QEvent::MouseMove:
        if (!m_pressed)
            return false;
        m_pointer.drag(point, mouse->modifiers());
        return true;
    case QEvent::MouseButtonRelease:
        if (mouse->button() != Qt::LeftButton || !m_pressed)
            return false;
        m_pressed = false;
        m_pointer.release(point);
        return true;
    default:
        return false;
    }
}

bool CanvasEditing::dragEvent(QEvent *event)
{
    auto *drop = static_cast<QDropEvent *>(event);
    // Our own drag-out image coming back, or anything while cropping, is refused.
    const bool offered =
        !drop->source() && !m_canvas.ui().crop() && CanvasImageDrop::mayHoldImages(*drop->mimeData());
    if (event->type() == QEvent::Drop) {
        const QPointF at = m_canvas.imagePoint(m_canvas.canvasPoint(drop->position()));
        if (offered && m_drop.paste(*drop->mimeData(), at))
            drop->acceptProposedAction();
        else
            drop->ignore();
        return true;
    }
    if (offered) {
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
    } else {
        drop->ignore();
    }
    return true;
}

void CanvasEditing::magnifyBy(double factor)
{
    if (CanvasScrollView *scroll = m_canvas.scrollView()) {
        scroll->setMagnification(scroll->magnification() * factor);
        m_canvas.ui().setZoom(scroll->magnification());
    }
}

bool CanvasEditing::keyPress(const QKeyEvent &event)
{
    // Keys the inline field leaves unused bubble up through the canvas; they are not canvas commands.
    if (m_text->isEditing())
        return false;
    return m_keyboard.keyPress(event);
}

bool CanvasEditing::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != &m_canvas)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
        return mouseEvent(event);
    case QEvent::KeyPress:
        return keyPress(*static_cast<QKeyEvent *>(event));
    case QEvent::ContextMenu: {
        auto *menuEvent = static_cast<QContextMenuEvent *>(event);
        showContextMenu(m_canvas.canvasPoint(menuEvent->pos()), menuEvent->globalPos());
        return true;
    }
    case QEvent::NativeGesture: {
        auto *gesture = static_cast<QNativeGestureEvent *>(event);
        if (gesture->gestureType() != Qt::ZoomNativeGesture)
            return false;
        magnifyBy(1 + gesture->value());
        return true;
    }
    case QEvent::Wheel: {
        auto *wheel = static_cast<QWheelEvent *>(event);
        if (!wheel->modifiers().testFlag(Qt::ControlModifier))
            return false;
        // One notch (120) zooms by about 20 %.
        magnifyBy(std::pow(1.2, wheel->angleDelta().y() / 120.0));
        return true;
    }
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return dragEvent(event);
    default:
        return false;
    }
}

} // namespace quillo
