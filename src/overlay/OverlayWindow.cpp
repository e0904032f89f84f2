// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "overlay/OverlayWindow.h"

#include "core/Logging.h"
#include "core/WindowRole.h"
#include "overlay/OverlaySession.h"
#include "overlay/OverlayView.h"
#include "platform/ScreenGrab.h"
#include "platform/ScreenGrabBackend.h"
#include "platform/WindowSystem.h"
#include "ui/HUDWindow.h"

#include <QBackingStore>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWindow>

namespace quillo {

namespace {

double seconds(const QInputEvent *event)
{
    return double(event->timestamp()) / 1000.0;
}

Qt::KeyboardModifier modifierOfKey(int key)
{
    switch (key) {
    case Qt::Key_Shift:
        return Qt::ShiftModifier;
    case Qt::Key_Control:
        return Qt::ControlModifier;
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
        return Qt::AltModifier;
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
        return Qt::MetaModifier;
    default:
        return Qt::NoModifier;
    }
}

} // namespace

OverlayWindow::OverlayWindow(const DisplayInfo &display, Preferences &prefs, TouchInput &touch,
                             bool translucent, ScreenGrabBackend *grabber, WindowSystem &windowSystem)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::NoDropShadowWindowHint | windowSystem.coverFlags()),
      m_display(display), m_prefs(prefs), m_touch(touch), m_translucent(translucent), m_grabber(grabber),
      m_windowSystem(windowSystem)
{
    setAttribute(Qt::WA_TranslucentBackground, translucent);
    setAttribute(Qt::WA_NoSystemBackground, true);
    setAttribute(Qt::WA_ShowWithoutActivating, true);
    setMouseTracking(true);
    setProperty(windowRoleProperty, int(WindowRole::overlay));
    setGeometry(windowSystem.coverPlace(display.frame.toAlignedRect()));
    setProperty(inputHeldProperty, false);
    winId();
    if (QWindow *handle = windowHandle()) {
        // While input is held, keys come to this window whatever has Qt's focus inside it (a clicked bar
        // button must not take Space).
        handle->installEventFilter(this);
        if (display.screen)
            handle->setScreen(display.screen);
        if (m_grabber)
            m_grabber->setExcludedFromCapture(*handle, true);
        // Without a compositor every frame of this display-sized window would reach the screen through a
        // second copy.
        if (m_grabber && !translucent)
            m_grabber->drawDirectlyToScreen(*handle);
    }
}

OverlayWindow::~OverlayWindow() = default;

void OverlayWindow::attach(OverlaySession &session)
{
    Q_ASSERT(!m_session);
    m_session = &session;
    m_wantsKey = false;
    m_presented = false;
    m_closed = false;
    setGrabbed(false);
    m_focused = false;
    m_routesKeys = false;
    m_clickCount = 1;
    m_pressTarget.clear();
    // The view leaves pointer and key events to this window, which routes them to the display under the
    // pointer.
    m_view = new OverlayView(m_display, session, m_prefs, m_touch, m_translucent, this);
    m_view->setGeometry(rect());
    m_view->show();
    // Showing posts a repaint of the whole view for the next turn of the loop, a second full frame after
    // the one the session presents with; present() and the view's own updates paint all there is.
    dropQueuedRepaints();
}

void OverlayWindow::detach()
{
    close();
    delete m_view;
    m_view = nullptr;
    m_session = nullptr;
}

void OverlayWindow::warmUp()
{
    if (isVisible() || m_view || !m_windowSystem.readyPlace(m_display.frame.toAlignedRect()))
        return;
    park();
    show();
    if (!m_grabber)
        return;
    // The grab's memory goes back to the grabber when the image is dropped, and the next grab of the same
    // size reuses it: fresh memory costs a page fault per 4 KB in each process, hundreds of milliseconds
    // for a 4K still.
    m_grabber->grabDisplay(m_display.name, std::nullopt, {}, [self = QPointer(this)](ScreenGrab grab) {
        if (!self || !grab.ok() || self->m_view)
            return;
        self->m_warmStill = std::move(grab.image);
        self->update();
    });
}

void OverlayWindow::park()
{
    if (const std::optional<QRect> place = m_windowSystem.readyPlace(m_display.frame.toAlignedRect()))
        setGeometry(*place);
    else
        hideClosed();
}

void OverlayWindow::hideClosed()
{
    // The session's last frame (the selection just drawn) may still be on its way; a session attached
    // meanwhile keeps the window.
    m_windowSystem.betweenFrames(windowHandle(), [this] {
        if (m_closed)
            hide();
    });
}

void OverlayWindow::paintEvent(QPaintEvent *event)
{
    // Only while parked without a view, until warmed up: the whole buffer touched once, so its memory is
    // there for the first session. Later parked frames (a session's view going away repaints it all) are
    // never seen, and every session paints its own frame before the window comes back.
    if (m_view || m_warmed)
        return;
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    if (!m_warmStill.isNull()) {
        // Reading every pixel is what maps the grab's memory here.
        painter.drawImage(rect(), m_warmStill);
        m_warmStill = QImage();
        m_warmed = true;
        return;
    }
    painter.fillRect(event->rect(), m_translucent ? QColor(Qt::transparent) : QColor(Qt::black));
    // Without a grabber no still comes.
    m_warmed = !m_grabber && event->rect() == rect();
}

void OverlayWindow::orderFront()
{
    // An opaque overlay shows the still; until it is there the window stays unmapped rather than black.
    if (m_translucent)
        present();
    else
        QTimer::singleShot(stillWaitMs, this, [this] { present(); });
}

void OverlayWindow::present()
{
    if (m_presented || m_closed)
        return;
    m_presented = true;
    const QRect place = m_windowSystem.coverPlace(m_display.frame.toAlignedRect());
    if (isVisible()) {
        // Kept ready out of sight since the last session: the frame is drawn there first, so the window
        // comes on screen with this session's picture and not the last one's.
        m_view->repaint();
        dropQueuedRepaints();
        setGeometry(place);
    } else {
        setGeometry(place);
        show();
    }
    if (QWindow *handle = windowHandle())
        m_windowSystem.coverDisplay(*handle);
    // The overlay may map after the all-in-one bar, which must stay above it.
    HUDWindow::raiseAbove(HUDWindow::screenSaver);
    if (m_wantsKey)
        takeGrabs();
}

void OverlayWindow::dropQueuedRepaints()
{
    // Widgets shown since the last frame (the hint strip and its parts) each queued a repaint of their
    // own, which the whole frame just painted has covered: left, they would paint a second frame before
    // the first one reaches the screen.
    QCoreApplication::removePostedEvents(m_view, QEvent::UpdateLater);
    const auto children = m_view->findChildren<QWidget *>();
    for (QWidget *child : children)
        QCoreApplication::removePostedEvents(child, QEvent::UpdateLater);
}

void OverlayWindow::makeKey()
{
    m_wantsKey = true;
    if (m_presented)
        takeGrabs();
}

void OverlayWindow::takeGrabs()
{
    if (m_closed || !m_session)
        return;
    // Holding the pointer keeps Alt+drag and clicks from the window manager; holding the keyboard brings
    // the keys here although the window manager never focuses a window it does not manage. The pointer is
    // held for the window, so clicks still reach the bars' buttons.
    QWindow *handle = windowHandle();
    if (m_session->model().allInOne()) {
        // The all-in-one bar is a window of its own above the overlay and needs clicks and typed sizes: the
        // overlay takes the focus instead of grabs.
        activateWindow();
        if (handle)
            handle->requestActivate();
        m_focused = true;
        return;
    }
    m_routesKeys = true;
    if (!handle) {
        setGrabbed(true);
        return;
    }
    m_windowSystem.takeInput(*handle, false, [self = QPointer(this)](WindowSystem::InputGrant grant) {
        if (self)
            self->inputAnswered(grant);
    });
}

void OverlayWindow::inputAnswered(WindowSystem::InputGrant grant)
{
    using Grant = WindowSystem::InputGrant;
    if (m_closed || !m_session)
        return;
    setGrabbed(grant == Grant::held);
    if (grant == Grant::held || grant == Grant::unsupported)
        return;
    qCWarning(lcOverlay).noquote() << (grant == Grant::keyboardRefused
                                           ? QStringLiteral("Quillo: another program holds the keyboard")
                                           : QStringLiteral("Quillo: another program holds the pointer"));
    // On the next turn: the answer may come while the session is still starting.
    const QPointer<OverlaySession> session(m_session);
    QTimer::singleShot(0, this, [this, session, grant] {
        if (session && session == m_session)
            session->finish(OverlayOutcome::inputRefused(grant));
    });
}

void OverlayWindow::setGrabbed(bool held)
{
    m_grabbed = held;
    setProperty(inputHeldProperty, held);
}

void OverlayWindow::prepare()
{
    m_view->prepare(m_windowSystem.pointerPosition());
}

void OverlayWindow::fadeIn()
{
    // Fades need a compositor; without one the window appears as it is mapped.
    if (m_translucent)
        setWindowOpacity(1);
}

void OverlayWindow::refresh()
{
    m_view->refresh();
}

void OverlayWindow::stillChanged()
{
    m_view->stillChanged();
    if (!m_translucent)
        present();
}

void OverlayWindow::resetForModeChange()
{
    m_view->resetForModeChange();
}

void OverlayWindow::rebuildHint()
{
    m_view->rebuildHint();
}

void OverlayWindow::cornerRadiusMeasured(WindowHandle window)
{
    m_view->cornerRadiusMeasured(window);
}

void OverlayWindow::close()
{
    if (m_closed || !m_view)
        return;
    m_closed = true;
    setGrabbed(false);
    m_routesKeys = false;
    if (QWindow *handle = windowHandle())
        m_windowSystem.releaseInput(*handle);
    m_view->teardown();
    // A window that took the focus is unmapped, which hands the focus back; the others wait parked.
    if (m_focused || !isVisible())
        hideClosed();
    else
        park();
}

OverlayView *OverlayWindow::routed(QPointF global) const
{
    OverlayView *view = m_session ? m_session->viewAt(global) : nullptr;
    return view ? view : m_view;
}

OverlayView *OverlayWindow::underPointer() const
{
    // Without the pointer's position keys go to this window's own display.
    const std::optional<QPointF> pointer = m_windowSystem.pointerPosition();
    return pointer ? routed(*pointer) : m_view;
}

void OverlayWindow::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_view)
        return;
    const QPointF global = event->globalPosition();
    if (event->buttons() & Qt::LeftButton) {
        // A drag stays with the display it started on.
        if (m_pressTarget)
            m_pressTarget->dragged(global, event->modifiers());
        return;
    }
    OverlayView *target = routed(global);
    target->pointerMoved(global, seconds(event));
    if (target != m_view) {
        // The display under the pointer takes the grabs, so its cursor shows.
        if (auto *window = qobject_cast<OverlayWindow *>(target->window()); window && window->m_presented) {
            window->takeGrabs();
            setGrabbed(false);
        }
    }
}

void OverlayWindow::press(QMouseEvent *event, int clickCount)
{
    if (event->button() != Qt::LeftButton || !m_view)
        return;
    m_clickCount = clickCount;
    const QPointF global = event->globalPosition();
    m_pressTarget = routed(global);
    m_pressTarget->pressed(global, event->modifiers(), seconds(event), clickCount);
}

void OverlayWindow::mousePressEvent(QMouseEvent *event)
{
    // A click on the selection after typing into the all-in-one bar brings the keys back here.
    if (m_focused && !isActiveWindow())
        takeGrabs();
    press(event, 1);
}

void OverlayWindow::mouseDoubleClickEvent(QMouseEvent *event)
{
    press(event, 2);
}

void OverlayWindow::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_view)
        return;
    OverlayView *target = m_pressTarget ? m_pressTarget.data() : routed(event->globalPosition());
    m_pressTarget.clear();
    target->released(event->globalPosition(), event->modifiers(), m_clickCount);
}

Qt::KeyboardModifiers OverlayWindow::heldAfter(const QKeyEvent *event, bool pressed)
{
    // X reports the state before the event: the modifier's own key is applied here.
    Qt::KeyboardModifiers held = event->modifiers();
    held.setFlag(modifierOfKey(event->key()), pressed);
    return held;
}

void OverlayWindow::keyPressEvent(QKeyEvent *event)
{
    if (!m_view)
        return;
    OverlayView *target = underPointer();
    if (modifierOfKey(event->key()) != Qt::NoModifier) {
        target->modifiersChanged(heldAfter(event, true));
        return;
    }
    if (!target->keyPressed(event->key(), event->text(), event->modifiers()))
        QWidget::keyPressEvent(event);
}

void OverlayWindow::keyReleaseEvent(QKeyEvent *event)
{
    if (m_view && modifierOfKey(event->key()) != Qt::NoModifier)
        underPointer()->modifiersChanged(heldAfter(event, false));
}

bool OverlayWindow::eventFilter(QObject *watched, QEvent *event)
{
    const bool key = event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease;
    if (!key || !m_routesKeys || watched != windowHandle())
        return QWidget::eventFilter(watched, event);
    auto *keyEvent = static_cast<QKeyEvent *>(event);
    if (event->type() == QEvent::KeyPress)
        keyPressEvent(keyEvent);
    else
        keyReleaseEvent(keyEvent);
    return true;
}

} // namespace quillo
