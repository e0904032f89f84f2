// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "delivery/PinnedWindow.h"

#include "capture/Pipeline.h"
#include "core/CaptureResult.h"
#include "core/EditorService.h"
#include "core/QuickAccessPreferences.h"
#include "core/WindowRole.h"
#include "delivery/PinGeometry.h"
#include "delivery/PinModel.h"
#include "delivery/PinToolbar.h"
#include "delivery/UnlockBadge.h"
#include "platform/WindowSystem.h"
#include "ui/DisposeLater.h"
#include "ui/HUDWindow.h"
#include "ui/Motion.h"
#include "ui/ReduceMotion.h"
#include "ui/Scheduler.h"
#include "ui/ShadowLayer.h"
#include "ui/Theme.h"

#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QScreen>
#include <QVariantAnimation>
#include <QWheelEvent>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace quillo {

namespace {

// Pins keep their size under repeated zooms: round to the nearest point rather than outward.
QRect nearest(const QRectF &rect)
{
    return rect.toRect();
}

// Drawn by the pin itself: X11 compositors give a frameless window no shadow of its own (or one we cannot
// switch off), so the window keeps transparent room around the picture for it.
const QList<ShadowLayer> pinShadowLayers{{6, 22, 0.30}, {1, 3, 0.22}};

// How long after the last zoom step the picture is drawn smooth again, and its window shrinks to it (once the
// pointer has left); how long after the pointer comes onto the pin its window grows for the wheel.
constexpr qint64 smoothAfterMs = 150;
constexpr qint64 collapseAfterMs = 1000;
constexpr qint64 spreadAfterMs = 20;

// Runs work after delayMs on the scheduler, in place of what `pending` held; `pending` is cleared first.
void replaceScheduled(Scheduler &scheduler, QObject *owner, QObject *&pending, qint64 delayMs,
                      std::function<void()> work)
{
    delete pending;
    pending = new QObject(owner);
    scheduler.schedule(delayMs, pending, [&pending, work = std::move(work)] {
        pending->deleteLater();
        pending = nullptr;
        work();
    });
}

// Drops the work `pending` held, if any.
void cancelScheduled(QObject *&pending)
{
    delete pending;
    pending = nullptr;
}

} // namespace

PinnedWindow::PinnedWindow(Dependencies dependencies, const QImage &image, std::optional<QRectF> screenRect,
                           double scale, const QRectF &visible)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), m_deps(dependencies),
      m_image(image),
      m_pointSize(image.width() / std::max(scale, 0.01), image.height() / std::max(scale, 0.01)),
      m_model(new PinModel(this)), m_setsWindowOpacity(m_deps.windowSystem.setsWindowOpacity())
{
    setAttribute(Qt::WA_TranslucentBackground, m_deps.windowSystem.compositorActive());
    setAttribute(Qt::WA_DeleteOnClose, false);
    setWindowTitle(tr("Pinned Screenshot"));
    setProperty(windowRoleProperty, int(WindowRole::pin));
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    const QRectF frame = PinGeometry::opening(m_pointSize, screenRect, visible);
    setFrame(frame);
    m_model->setScale(frame.width() / m_pointSize.width());
    applyStyle();
    setWindowOpacity(0);
    show();
    if (QWindow *handle = windowHandle())
        m_deps.windowSystem.keepOnEveryWorkspace(*handle);
    applyInputRegion();
    raise();
    activateWindow();
    Motion::animateAlpha(this, 1.0, Motion::Curve::standard);
}

PinnedWindow::~PinnedWindow()
{
    delete m_toolbarPanel;
    delete m_badgePanel;
}

PinToolbar *PinnedWindow::toolbar() const
{
    return m_toolbarPanel ? m_toolbarPanel->findChild<PinToolbar *>() : nullptr;
}

QRectF PinnedWindow::visibleArea() const
{
    if (QScreen *screen = this->screen())
        return screen->availableGeometry();
    return frame();
}

QRectF PinnedWindow::frame() const
{
    return m_picture.translated(geometry().topLeft());
}

QRectF PinnedWindow::pictureRect() const
{
    return m_picture;
}

void PinnedWindow::applyStyle()
{
    m_cornerRadius = m_deps.preferences.pinRounded() ? 10 : 0;
    m_showBorder = m_deps.preferences.pinBorder();
    // Without a compositor nothing can be drawn translucent around the picture: no shadow then.
    const QMargins margins = m_deps.preferences.pinShadow() && testAttribute(Qt::WA_TranslucentBackground)
                                 ? quillo::shadowMargins(pinShadowLayers)
                                 : QMargins();
    if (margins != m_shadowMargins) {
        const QRectF picture = frame();
        m_shadowMargins = margins;
        setFrame(picture);
        applyInputRegion();
    }
    if (!testAttribute(Qt::WA_TranslucentBackground)) {
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), m_cornerRadius, m_cornerRadius);
        setMask(m_cornerRadius > 0 ? QRegion(path.toFillPolygon().toPolygon()) : QRegion());
    }
    update();
}

qreal PinnedWindow::windowOpacity() const
{
    return m_setsWindowOpacity ? QWidget::windowOpacity() : m_paintedOpacity;
}

void PinnedWindow::setWindowOpacity(qreal opacity)
{
    opacity = std::clamp(opacity, 0.0, 1.0);
    if (m_setsWindowOpacity) {
        QWidget::setWindowOpacity(opacity);
        return;
    }
    if (opacity == m_paintedOpacity)
        return;
    m_paintedOpacity = opacity;
    update();
}

void PinnedWindow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (m_setsWindowOpacity || m_paintedOpacity >= 1) {
        paintContent(painter);
        return;
    }
    // Drawn whole, then laid down at the opacity, as a window's opacity would: the shadow must not show
    // through the picture.
    const qreal ratio = devicePixelRatioF();
    QImage layer((QSizeF(size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(ratio);
    layer.fill(Qt::transparent);
    {
        QPainter content(&layer);
        paintContent(content);
    }
    painter.setOpacity(m_paintedOpacity);
    painter.drawImage(QPointF(0, 0), layer);
}

void PinnedWindow::paintContent(QPainter &painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, !m_pendingSmooth);
    const QRectF bounds = pictureRect();
    if (!m_shadowMargins.isNull())
        paintStackedShadows(painter, bounds, m_cornerRadius, pinShadowLayers);
    QPainterPath shape;
    shape.addRoundedRect(bounds, m_cornerRadius, m_cornerRadius);
    painter.setClipPath(shape);
    painter.drawImage(bounds, m_image);
    painter.setClipping(false);
    if (m_model->hovered()) {
        painter.setPen(QPen(Theme::accent(), 1.5));
    } else if (m_showBorder) {
        painter.setPen(QPen(QColor(0, 0, 0, 38), 1));
    } else {
        return;
    }
    const qreal half = painter.pen().widthF() / 2;
    painter.drawRoundedRect(bounds.adjusted(half, half, -half, -half), m_cornerRadius, m_cornerRadius);
}

void PinnedWindow::enterEvent(QEnterEvent *event)
{
    setHovered(true);
    QWidget::enterEvent(event);
}

void PinnedWindow::leaveEvent(QEvent *event)
{
    setHovered(false);
    QWidget::leaveEvent(event);
}

void PinnedWindow::mousePressEvent(QMouseEvent *event)
{
    activateWindow();
    if (event->button() == Qt::LeftButton)
        m_dragOffset = event->globalPosition() - QPointF(pos());
}

void PinnedWindow::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        toggleOpacity();
}

void PinnedWindow::toggleOpacity()
{
    const double next = m_model->opacity() > 0.75 ? 0.5 : 1.0;
    m_model->setOpacity(next);
    auto *animation = new QPropertyAnimation(this, "windowOpacity", this);
    animation->setEndValue(next);
    animation->setDuration(280);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void PinnedWindow::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragOffset || !(event->buttons() & Qt::LeftButton))
        return;
    move((event->globalPosition() - *m_dragOffset).toPoint());
}

void PinnedWindow::mouseReleaseEvent(QMouseEvent *)
{
    m_dragOffset.reset();
}

void PinnedWindow::wheelEvent(QWheelEvent *event)
{
    // Precise deltas are points (k 0.01); a wheel notch counts as one line (k 0.1). Up enlarges.
    const bool precise = !event->pixelDelta().isNull();
    const double dy = precise ? event->pixelDelta().y() : event->angleDelta().y() / 120.0;
    if (dy == 0)
        return;
    zoomAtPointer(std::exp(dy * (precise ? 0.01 : 0.1)), event->globalPosition());
}

bool PinnedWindow::event(QEvent *event)
{
    if (event->type() == QEvent::NativeGesture) {
        auto *gesture = static_cast<QNativeGestureEvent *>(event);
        if (gesture->gestureType() == Qt::ZoomNativeGesture) {
            zoomAtPointer(1 + gesture->value(), gesture->globalPosition());
            return true;
        }
    }
    return QWidget::event(event);
}

void PinnedWindow::keyPressEvent(QKeyEvent *event)
{
    const bool command = event->modifiers() & Qt::ControlModifier;
    const int step = event->modifiers() & Qt::ShiftModifier ? 10 : 1;
    switch (event->key()) {
    case Qt::Key_C:
        if (command)
            return copyImage();
        break;
    case Qt::Key_W:
        if (command)
            return closePin();
        break;
    case Qt::Key_Escape:
        return closePin();
    case Qt::Key_Equal:
    case Qt::Key_Plus:
        return zoomCentred(1.1);
    case Qt::Key_Minus:
        return zoomCentred(1 / 1.1);
    case Qt::Key_Left:
        return move(pos() + QPoint(-step, 0));
    case Qt::Key_Right:
        return move(pos() + QPoint(step, 0));
    case Qt::Key_Up:
        return move(pos() + QPoint(0, -step));
    case Qt::Key_Down:
        return move(pos() + QPoint(0, step));
    default:
        break;
    }
    QWidget::keyPressEvent(event);
}

void PinnedWindow::setFrame(const QRectF &frame)
{
    const QRect picture = nearest(frame);
    const QRect window = windowFor(picture);
    setProperty(shownFrameProperty, room(QRectF(picture)));
    const QRectF before = m_picture;
    m_picture = QRectF(picture.translated(-window.topLeft()));
    if (window.size() != size()) {
        setGeometry(window); // the resize event follows
        return;
    }
    if (window.topLeft() != pos())
        move(window.topLeft());
    if (m_picture == before)
        return;
    // The same window, cut to the desktop: only the picture moved or grew inside it.
    m_model->setScale(m_picture.width() / m_pointSize.width());
    applyInputRegion();
    positionToolbar();
    update(room(before) | room(m_picture));
}

QRect PinnedWindow::room(const QRectF &picture) const
{
    return nearest(picture).marginsAdded(m_shadowMargins);
}

QRect PinnedWindow::windowFor(const QRect &picture) const
{
    const QRect room = this->room(picture);
    // A translucent pin's parts past every screen are never seen: a window that large costs each zoom step
    // a fresh paint buffer of its whole size in the server and here.
    const QScreen *screen = this->screen();
    if (!testAttribute(Qt::WA_TranslucentBackground) || !screen)
        return room;
    const QRect seen = room & screen->virtualGeometry();
    if (seen.isEmpty())
        return room;
    const QRect window = m_canvas.isNull() ? seen : (m_canvas | seen) & screen->virtualGeometry();
    // A borderless window exactly on a screen is taken for a full-screen one by some window managers and
    // lifted over every panel, the pin's toolbar too: one row past the screen keeps it an ordinary window.
    const QList<QScreen *> screens = screen->virtualSiblings();
    const bool coversAScreen = std::any_of(screens.begin(), screens.end(),
                                           [&window](const QScreen *s) { return s->geometry() == window; });
    return coversAScreen ? window.adjusted(0, 0, 0, 1) : window;
}

void PinnedWindow::applyInputRegion()
{
    if (!windowHandle() || m_model->locked())
        return;
    // Only the picture takes the pointer: clicks on the drawn shadow, or where the window reaches past the
    // picture for zooming, belong to the windows below.
    const QRect picture = nearest(pictureRect());
    m_deps.windowSystem.setInputRegion(*windowHandle(), picture == rect() ? QRegion() : QRegion(picture));
}

void PinnedWindow::zoomAtPointer(double factor, const QPointF &pointer)
{
    const QRectF frame = this->frame();
    const double width = PinGeometry::zoomedWidth(frame.width(), m_pointSize.width(), factor);
    const QPointF anchor = frame.contains(pointer) ? pointer : frame.center();
    zoomed();
    setFrame(PinGeometry::zoomed(frame, m_pointSize, width, anchor));
}

void PinnedWindow::zoomed()
{
    // A smooth scale of the whole picture costs more than a frame at large sizes; steps that follow one
    // another draw a fast one, and the smooth one comes once the wheel rests.
    replaceScheduled(m_deps.scheduler, this, m_pendingSmooth, smoothAfterMs,
                     [this] { update(room(m_picture)); });
    cancelScheduled(m_pendingSpread);
    spreadCanvas();
    if (!m_model->hovered())
        collapseLater();
}

void PinnedWindow::spreadCanvas()
{
    // Each new window size costs fresh paint buffers in the server and here (50-150 ms at screen size): the
    // window takes the screen once, and the steps after only repaint.
    const QScreen *screen = this->screen();
    if (!m_canvas.isNull() || !screen || !testAttribute(Qt::WA_TranslucentBackground) || m_closing)
        return;
    m_canvas = screen->geometry();
    setFrame(frame());
}

void PinnedWindow::collapseLater()
{
    replaceScheduled(m_deps.scheduler, this, m_pendingCollapse, collapseAfterMs, [this] {
        if (m_model->hovered() || m_canvas.isNull())
            return;
        m_canvas = QRect();
        setFrame(frame());
    });
}

void PinnedWindow::zoomCentred(double factor)
{
    const QRectF frame = this->frame();
    const double width = PinGeometry::zoomedWidth(frame.width(), m_pointSize.width(), factor);
    const QRectF next = PinGeometry::zoomed(frame, m_pointSize, width, frame.center());
    if (ReduceMotion::isOn()) {
        setFrame(next);
        return;
    }
    auto *animation = new QVariantAnimation(this);
    animation->setStartValue(frame);
    animation->setEndValue(next);
    animation->setDuration(160);
    connect(animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { setFrame(value.toRectF()); });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void PinnedWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_model->setScale(frame().width() / m_pointSize.width());
    if (!testAttribute(Qt::WA_TranslucentBackground))
        applyStyle();
    applyInputRegion();
    positionToolbar();
}

void PinnedWindow::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    positionToolbar();
    if (m_badgePanel)
        m_badgePanel->setGeometry(nearest(badgeFrame(m_badgePanel->size())));
}

void PinnedWindow::copyImage()
{
    m_deps.pipeline.writeToPasteboard(m_image, std::nullopt, ClipboardMode::imageOnly,
                                      m_image.width() / m_pointSize.width());
}

void PinnedWindow::openInEditor()
{
    if (!m_deps.editor.isAvailable())
        return;
    CaptureResult::Fields fields;
    fields.original = m_image;
    m_deps.editor.openEditor(CaptureResult::create(m_image, m_image.width() / m_pointSize.width(),
                                                   CaptureResult::Kind::area, fields));
    closePin();
}

void PinnedWindow::setHovered(bool inside)
{
    if (m_closing)
        return;
    m_model->setHovered(inside);
    if (inside) {
        cancelScheduled(m_pendingHide);
        cancelScheduled(m_pendingCollapse);
        // A wheel step comes with the pointer over the pin: its window takes the screen ahead of it. The
        // hovered frame is drawn first, at the present size, before the toolbar and the window's growth.
        repaint(room(m_picture));
        if (m_canvas.isNull() && !m_model->locked())
            replaceScheduled(m_deps.scheduler, this, m_pendingSpread, spreadAfterMs,
                             [this] { spreadCanvas(); });
        showToolbar();
        return;
    }
    update(room(m_picture));
    cancelScheduled(m_pendingSpread);
    collapseLater();
    replaceScheduled(m_deps.scheduler, this, m_pendingHide, hideDelay, [this] {
        // Where the pointer is not told, the pointer left the pin and the toolbar goes.
        const std::optional<QPointF> pointer = m_deps.windowSystem.pointerPosition();
        if (!m_toolbarPanel || !pointer || !m_toolbarPanel->geometry().contains(pointer->toPoint()))
            hideToolbar();
    });
}

void PinnedWindow::showToolbar()
{
    if (m_model->locked() || m_closing)
        return;
    if (!m_toolbarPanel) {
        auto *bar = new PinToolbar(m_model);
        m_toolbarPanel = new HUDWindow(QRect(), HUDWindow::floating, m_deps.windowSystem);
        m_toolbarPanel->setWindowTitle(tr("Pin Toolbar"));
        m_toolbarPanel->setContentWidget(bar);
        m_toolbarPanel->resize(bar->sizeHint());
        connect(bar, &PinToolbar::copyRequested, this, &PinnedWindow::copyImage);
        connect(bar, &PinToolbar::editRequested, this, &PinnedWindow::openInEditor);
        connect(bar, &PinToolbar::lockRequested, this, [this] { setLocked(true); });
        connect(bar, &PinToolbar::closeRequested, this, &PinnedWindow::closePin);
        connect(bar, &PinToolbar::opacityChanged, this, [this](double value) { setWindowOpacity(value); });
        connect(bar, &PinToolbar::hoverLeft, this, [this] { setHovered(false); });
    }
    positionToolbar();
    m_toolbarPanel->setWindowOpacity(0);
    m_toolbarPanel->orderFront();
    Motion::animateAlpha(m_toolbarPanel, 1.0, Motion::Curve::quick);
}

void PinnedWindow::hideToolbar()
{
    if (!m_toolbarPanel)
        return;
    QPointer<HUDWindow> panel = m_toolbarPanel;
    Motion::animateAlpha(panel, 0, Motion::Curve::quick, [this, panel] {
        if (panel && (!m_model->hovered() || m_model->locked()))
            panel->orderOut();
    });
}

void PinnedWindow::positionToolbar()
{
    if (!m_toolbarPanel)
        return;
    const QSizeF size = m_toolbarPanel->size();
    const QRectF pin = frame();
    const QRectF area = visibleArea();
    double y = pin.top() - 2 - size.height();
    if (y < area.top())
        y = pin.top() + 6;
    const QRectF bar(QPointF(pin.center().x() - size.width() / 2, y), size);
    m_toolbarPanel->setGeometry(nearest(PinGeometry::clamp(bar, area)));
}

QRectF PinnedWindow::badgeFrame(QSizeF size) const
{
    const QRectF pin = frame();
    double y = pin.bottom() + 2;
    if (y + size.height() > visibleArea().bottom())
        y = pin.bottom() - 6 - size.height();
    return {QPointF(pin.center().x() - size.width() / 2, y), size};
}

void PinnedWindow::removeBadge()
{
    // The badge's own button unlocks.
    disposeLater(m_badgePanel);
}

void PinnedWindow::setLocked(bool locked)
{
    m_model->setLocked(locked);
    // An empty input shape: clicks, wheels and hover reach the windows below.
    setAttribute(Qt::WA_TransparentForMouseEvents, locked);
    if (QWindow *window = windowHandle())
        window->setFlag(Qt::WindowTransparentForInput, locked);
    applyInputRegion();
    removeBadge();
    if (!locked)
        return;
    hideToolbar();
    if (m_model->hovered())
        m_model->setHovered(false);
    // No wheel reaches a locked pin.
    cancelScheduled(m_pendingSpread);
    collapseLater();
    auto *badge = new UnlockBadge;
    connect(badge, &UnlockBadge::unlockRequested, this, [this] { setLocked(false); });
    m_badgePanel = new HUDWindow(QRect(), HUDWindow::floating, m_deps.windowSystem);
    m_badgePanel->setWindowTitle(tr("Click-through"));
    m_badgePanel->setContentWidget(badge);
    m_badgePanel->setGeometry(nearest(badgeFrame(badge->sizeHint())));
    m_badgePanel->setWindowOpacity(0);
    m_badgePanel->orderFront();
    Motion::animateAlpha(m_badgePanel, 1.0, Motion::Curve::quick);
}

void PinnedWindow::closePin()
{
    if (m_closing)
        return;
    m_closing = true;
    cancelScheduled(m_pendingHide);
    // The toolbar's own Close and Edit buttons end here, still inside their click.
    disposeLater(m_toolbarPanel);
    disposeLater(m_badgePanel);
    Motion::animateAlpha(this, 0, Motion::Curve::quick, [this] {
        // The fade's last frame was just painted.
        m_deps.windowSystem.betweenFrames(windowHandle(), [this] {
            hide();
            if (m_onClose)
                m_onClose(this);
        });
    });
}

} // namespace quillo
