// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/x11/X11WindowSystem.h"

#include "platform/PlainWindowSystem.h"
#include "platform/x11/CaptureExclusionMark.h"
#include "platform/x11/PaintBufferPages.h"

#include <QByteArray>
#include <QCursor>
#include <QGuiApplication>
#include <QRegion>
#include <QTimer>
#include <QWindow>
#include <cstdlib>
#include <memory>
#include <vector>
#include <xcb/shape.h>
#include <xcb/xcb.h>

namespace quillo {

namespace {

struct FreeDeleter
{
    void operator()(void *p) const { std::free(p); }
};
template <typename T> using Reply = std::unique_ptr<T, FreeDeleter>;

xcb_connection_t *connection()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// The screen number from DISPLAY (":0.1" is screen 1); Qt opens the default screen.
int screenNumber()
{
    const QByteArray display = qgetenv("DISPLAY");
    const int colon = display.lastIndexOf(':');
    const int dot = display.indexOf('.', colon < 0 ? 0 : colon);
    return dot < 0 ? 0 : display.mid(dot + 1).toInt();
}

xcb_window_t rootWindow(xcb_connection_t *c)
{
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber() && it.rem > 1; ++i)
        xcb_screen_next(&it);
    return it.data ? it.data->root : xcb_window_t(XCB_WINDOW_NONE);
}

// Whether the server would give this client the pointer for the window now: not while another client holds
// it. Qt's own pointer grab (XInput 2) reports success whatever the server answers, so the server is asked
// with a core grab whose status counts, given back at once for Qt's.
bool pointerFree(QWindow &window)
{
    xcb_connection_t *c = connection();
    if (!c)
        return true;
    const Reply<xcb_grab_pointer_reply_t> reply(xcb_grab_pointer_reply(
        c,
        xcb_grab_pointer(c, 0, xcb_window_t(window.winId()), 0, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC,
                         XCB_WINDOW_NONE, XCB_CURSOR_NONE, XCB_CURRENT_TIME),
        nullptr));
    const bool free = reply && reply->status == XCB_GRAB_STATUS_SUCCESS;
    if (free) {
        xcb_ungrab_pointer(c, XCB_CURRENT_TIME);
        xcb_flush(c);
    }
    return free;
}

// EWMH asks clients to change the state of a mapped window by a message to the root window.
void sendRootMessage(xcb_connection_t *c, xcb_window_t window, xcb_atom_t type,
                     std::initializer_list<uint32_t> data)
{
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = type;
    int i = 0;
    for (uint32_t value : data)
        event.data.data32[i++] = value;
    xcb_send_event(c, 0, rootWindow(c),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&event));
}

} // namespace

bool X11WindowSystem::isAvailable()
{
    return QGuiApplication::platformName() == QLatin1String("xcb") && connection();
}

bool X11WindowSystem::compositorActive() const
{
    xcb_connection_t *c = connection();
    if (!c)
        return false;
    const xcb_atom_t selection = atom(c, "_NET_WM_CM_S" + QByteArray::number(screenNumber()));
    if (selection == XCB_ATOM_NONE)
        return false;
    const Reply<xcb_get_selection_owner_reply_t> reply(
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr));
    return reply && reply->owner != XCB_WINDOW_NONE;
}

// Atoms never change while the connection lasts. Each one asked for is a round trip, which waits behind
// whatever the server is busy with (a recording's screen reads): a panel's first show paid for several.
xcb_atom_t X11WindowSystem::atom(xcb_connection_t *c, const QByteArray &name) const
{
    if (const auto found = m_atoms.constFind(name); found != m_atoms.constEnd())
        return *found;
    const Reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(name.size()), name.constData()), nullptr));
    const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    if (value != XCB_ATOM_NONE)
        m_atoms.insert(name, value);
    return value;
}

void X11WindowSystem::makeOmnipresent(QWindow &window)
{
    keepOnEveryWorkspace(window);
    if (xcb_connection_t *c = connection())
        CaptureExclusionMark::set(c, xcb_window_t(window.winId()), true,
                                  atom(c, CaptureExclusionMark::propertyName));
}

void X11WindowSystem::keepOnEveryWorkspace(QWindow &window)
{
    xcb_connection_t *c = connection();
    if (!c)
        return;
    const auto id = xcb_window_t(window.winId());
    constexpr uint32_t add = 1;
    constexpr uint32_t sourceApplication = 1;
    const xcb_atom_t state = atom(c, "_NET_WM_STATE");
    sendRootMessage(
        c, id, state,
        {add, atom(c, "_NET_WM_STATE_SKIP_TASKBAR"), atom(c, "_NET_WM_STATE_SKIP_PAGER"), sourceApplication});
    sendRootMessage(c, id, state, {add, atom(c, "_NET_WM_STATE_STICKY"), 0, sourceApplication});
    constexpr uint32_t allDesktops = 0xFFFFFFFF;
    sendRootMessage(c, id, atom(c, "_NET_WM_DESKTOP"), {allDesktops, sourceApplication});
    xcb_flush(c);
}

void X11WindowSystem::setInputRegion(QWindow &window, const QRegion &region)
{
    xcb_connection_t *c = connection();
    if (!c)
        return;
    const xcb_query_extension_reply_t *shape = xcb_get_extension_data(c, &xcb_shape_id);
    if (!shape || !shape->present)
        return;
    const auto id = xcb_window_t(window.winId());
    if (region.isEmpty()) {
        xcb_shape_mask(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, id, 0, 0, XCB_NONE);
        xcb_flush(c);
        return;
    }
    // The server counts in pixels; Qt's window coordinates are points.
    const qreal ratio = window.devicePixelRatio();
    std::vector<xcb_rectangle_t> rectangles;
    for (const QRect &rect : region) {
        const QRect pixels =
            QRectF(QRectF(rect).topLeft() * ratio, QSizeF(rect.size()) * ratio).toAlignedRect();
        rectangles.push_back(
            {int16_t(pixels.x()), int16_t(pixels.y()), uint16_t(pixels.width()), uint16_t(pixels.height())});
    }
    xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, XCB_CLIP_ORDERING_UNSORTED, id, 0, 0,
                         uint32_t(rectangles.size()), rectangles.data());
    xcb_flush(c);
}

std::optional<QPointF> X11WindowSystem::pointerPosition() const
{
    // X answers the pointer anywhere on the screen; Qt maps it to points.
    return QPointF(QCursor::pos());
}

Qt::KeyboardModifiers X11WindowSystem::keyboardModifiers() const
{
    // Qt asks the server for the pointer's modifier mask: the keys held now, whichever window has the focus.
    return QGuiApplication::queryKeyboardModifiers();
}

Qt::WindowFlags X11WindowSystem::coverFlags() const
{
    // The window manager would frame the window, keep it below its panels and keep it off the edges.
    return Qt::X11BypassWindowManagerHint;
}

void X11WindowSystem::coverDisplay(QWindow &window)
{
    window.raise();
}

std::optional<QRect> X11WindowSystem::readyPlace(const QRect &frame) const
{
    // Off every display yet mapped: the server keeps the window's storage and the client its paint
    // buffer, both display-sized and slow to make anew.
    return PlainWindowSystem::outOfSight(frame);
}

void X11WindowSystem::releasePaintMemory(QBackingStore &store)
{
    PaintBufferPages::release(store);
}

void X11WindowSystem::refillPaintMemory(QBackingStore &store)
{
    PaintBufferPages::refill(store);
}

Qt::WindowFlags X11WindowSystem::panelFlags(Panel panel) const
{
    switch (panel) {
    case Panel::ordinary:
        return {};
    case Panel::aboveCover:
        // The window manager stacks its clients below an override-redirect window (the overlay).
        return Qt::BypassWindowManagerHint;
    case Panel::clickThrough:
        // A window manager frames its clients, and the frame keeps catching clicks even when our window's
        // input region is empty; bypassing it also keeps the panel on every workspace and out of the
        // taskbar.
        return Qt::BypassWindowManagerHint;
    }
    return {};
}

void X11WindowSystem::takeInput(QWindow &window, bool keyboardOnly, InputAnswer answer)
{
    // The server gives one client's grabs to one window: a newer request supersedes the older ones, which
    // would otherwise take the grabs back on their next try.
    m_requests.clear();
    const quint64 request = ++m_lastRequest;
    m_requests.insert(&window, request);
    askForInput(QPointer(&window), keyboardOnly, request, tries, std::move(answer));
}

void X11WindowSystem::askForInput(QPointer<QWindow> window, bool keyboardOnly, quint64 request, int triesLeft,
                                  InputAnswer answer)
{
    if (!window || m_requests.value(window.data()) != request)
        return;
    // Qt's xcb windows answer a keyboard grab with the server's status: false is another client's grab (or a
    // window not yet viewable), never a missing feature.
    const bool keyboard = window->setKeyboardGrabEnabled(true);
    const bool held =
        keyboard && (keyboardOnly || (pointerFree(*window) && window->setMouseGrabEnabled(true)));
    if (held || --triesLeft <= 0) {
        m_requests.remove(window.data());
        if (!held) {
            // The half that was taken goes back at once: a caller told of a refusal holds nothing.
            window->setKeyboardGrabEnabled(false);
            if (xcb_connection_t *c = connection())
                xcb_flush(c);
        }
        answer(held ? InputGrant::held : keyboard ? InputGrant::pointerRefused : InputGrant::keyboardRefused);
        return;
    }
    QTimer::singleShot(retryMs, window.data(), [this, window, keyboardOnly, request, triesLeft, answer] {
        askForInput(window, keyboardOnly, request, triesLeft, answer);
    });
}

void X11WindowSystem::releaseInput(QWindow &window)
{
    m_requests.remove(&window);
    // Qt ungrabs whatever this client holds, so a grab another of our windows took since stays only if
    // that window asks again.
    window.setKeyboardGrabEnabled(false);
    window.setMouseGrabEnabled(false);
}

} // namespace quillo
