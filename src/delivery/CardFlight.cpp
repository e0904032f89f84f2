// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "delivery/CardFlight.h"

#include "core/WindowRole.h"
#include "delivery/CardFlightView.h"
#include "platform/WindowSystem.h"
#include "ui/DisposeLater.h"
#include "ui/HUDWindow.h"
#include "ui/Motion.h"

#include <QBackingStore>
#include <QEvent>

namespace quillo {

namespace {

// An idle kept window's size: its paint buffer is next to nothing.
constexpr QSize idleSize(8, 8);

CardFlightView *viewOf(HUDWindow *window)
{
    return static_cast<CardFlightView *>(window->contentWidget());
}

// Out of sight the window is no sign that the user is in the middle of something.
void setFlying(HUDWindow *window, bool flying)
{
    window->setProperty(windowRoleProperty, int(flying ? WindowRole::hud : WindowRole::other));
}

} // namespace

CardFlight::CardFlight(WindowSystem &windowSystem, int idleMs, int keepPagesMs, QObject *parent)
    : QObject(parent), m_windowSystem(windowSystem)
{
    m_idle.setSingleShot(true);
    m_idle.setInterval(idleMs);
    connect(&m_idle, &QTimer::timeout, this, &CardFlight::releaseIdle);
    m_pagesKept.setSingleShot(true);
    m_pagesKept.setInterval(keepPagesMs);
    connect(&m_pagesKept, &QTimer::timeout, this, &CardFlight::releasePaintMemory);
}

CardFlight::~CardFlight()
{
    delete m_kept;
    for (const QPointer<HUDWindow> &window : std::as_const(m_flying))
        delete window;
}

HUDWindow *CardFlight::makeWindow()
{
    auto *window = new HUDWindow(QRect(QPoint(), idleSize), HUDWindow::status, m_windowSystem);
    window->setIgnoresMouseEvents(true);
    auto *view = new CardFlightView(QImage());
    window->setContentWidget(view);
    view->installEventFilter(this);
    return window;
}

bool CardFlight::park(HUDWindow *window, const QSize &size)
{
    const std::optional<QRect> place = m_windowSystem.readyPlace(QRect(QPoint(), size));
    if (!place)
        return false;
    setFlying(window, false);
    window->setGeometry(*place);
    return true;
}

void CardFlight::prepare(const QRect &display)
{
    if (m_kept || !m_windowSystem.readyPlace(display))
        return;
    HUDWindow *window = makeWindow();
    park(window, display.size());
    window->orderFront();
    m_kept = window;
    m_idle.start();
}

void CardFlight::expectFlight()
{
    if (!m_kept || !m_kept->backingStore())
        return;
    m_pagesKept.start();
    // Not idle either: the buffer itself must not go away under the flight.
    m_idle.start();
    m_windowSystem.refillPaintMemory(*m_kept->backingStore());
}

bool CardFlight::eventFilter(QObject *watched, QEvent *event)
{
    // Painted out of sight (a first expose, a new size) while its memory is not kept: once the frame has
    // gone out, the memory goes.
    if (event->type() == QEvent::Paint && m_kept && watched == m_kept->contentWidget() &&
        !m_pagesKept.isActive())
        QMetaObject::invokeMethod(this, &CardFlight::releasePaintMemory, Qt::QueuedConnection);
    return false;
}

void CardFlight::releasePaintMemory()
{
    if (m_kept && m_kept->backingStore() && !m_pagesKept.isActive())
        m_windowSystem.releasePaintMemory(*m_kept->backingStore());
}

void CardFlight::fly(const QImage &image, const QRect &from, const QRect &to, const QRect &display,
                     std::function<void()> landed)
{
    HUDWindow *window = m_kept ? m_kept.data() : makeWindow();
    m_kept = nullptr;
    m_flying << window;
    setFlying(window, true);
    CardFlightView *view = viewOf(window);
    view->setImage(image);
    window->setGeometry(from);
    // A kept window is mapped already: its first frame is drawn at once in its place, with no window to
    // make or map and no expose to wait for.
    if (window->isVisible())
        view->repaint();
    window->orderFront();
    view->animateCorners(Motion::duration(Motion::Curve::fly));
    QPointer<CardFlight> self = this;
    QPointer<HUDWindow> flying = window;
    Motion::animateFrame(window, to, Motion::Curve::fly, [self, flying, display, landed = std::move(landed)] {
        landed();
        if (self && flying)
            self->putAway(flying, display);
    });
}

void CardFlight::putAway(HUDWindow *window, const QRect &display)
{
    m_flying.removeAll(window);
    viewOf(window)->setImage(QImage());
    if (m_kept || !park(window, display.size())) {
        disposeLater(window);
        return;
    }
    m_kept = window;
    m_idle.start();
    // Another capture may follow soon: its flight should not wait for the memory to come back.
    m_pagesKept.start();
}

void CardFlight::releaseIdle()
{
    if (m_kept)
        park(m_kept, idleSize);
}

} // namespace quillo
