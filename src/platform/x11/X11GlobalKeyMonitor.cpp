// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/x11/X11GlobalKeyMonitor.h"

#include "core/Logging.h"
#include "platform/x11/XcbConnection.h"

#include <QSocketNotifier>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
#include <xcb/xinput.h>

#include <cstdlib>

namespace quillo {

namespace {

constexpr xcb_keysym_t keysymEscape = 0xff1b;
constexpr xcb_keysym_t keysymReturn = 0xff0d;
constexpr xcb_keysym_t keysymKeypadEnter = 0xff8d;

} // namespace

X11GlobalKeyMonitor::X11GlobalKeyMonitor(const QByteArray &displayName, QObject *parent) : QObject(parent)
{
    XcbOwnConnection own = XcbOwnConnection::open(displayName);
    m_connection = std::move(own.connection);
    if (own.root == XCB_NONE)
        return;
    xcb_connection_t *connection = m_connection.get();
    const xcb_query_extension_reply_t *extension = xcb_get_extension_data(connection, &xcb_input_id);
    if (!extension || !extension->present)
        return;
    // Raw events reach the root window whatever grabs are active only from version 2.1 on.
    XcbReply<xcb_input_xi_query_version_reply_t> version(
        xcb_input_xi_query_version_reply(connection, xcb_input_xi_query_version(connection, 2, 2), nullptr));
    if (!version || version->major_version < 2 || (version->major_version == 2 && version->minor_version < 1))
        return;
    m_xinputOpcode = extension->major_opcode;
    m_root = own.root;
    m_notifier = new QSocketNotifier(xcb_get_file_descriptor(connection), QSocketNotifier::Read, this);
    m_notifier->setEnabled(false);
    connect(m_notifier, &QSocketNotifier::activated, this, &X11GlobalKeyMonitor::processEvents);
}

X11GlobalKeyMonitor::~X11GlobalKeyMonitor()
{
    stopWatching();
}

bool X11GlobalKeyMonitor::available() const
{
    return m_connection && !xcb_connection_has_error(m_connection.get()) && m_root;
}

bool X11GlobalKeyMonitor::watchEscape(std::function<void()> pressed)
{
    return watch({}, [pressed = std::move(pressed)](Key) { pressed(); });
}

bool X11GlobalKeyMonitor::watchEscapeAndConfirm(std::function<void(Key)> pressed)
{
    return watch({keysymReturn, keysymKeypadEnter}, std::move(pressed));
}

bool X11GlobalKeyMonitor::watch(QList<uint32_t> confirmKeysyms, std::function<void(Key)> pressed)
{
    stopWatching();
    if (!available())
        return false;
    // Read afresh: the keyboard map may have changed since the last watch.
    m_escape = keycodesOf(keysymEscape);
    m_confirm.clear();
    for (const uint32_t keysym : confirmKeysyms)
        m_confirm += keycodesOf(keysym);
    if (m_escape.isEmpty() || !selectRawKeyPresses(true)) {
        qCWarning(lcPlatform, "Quillo: the X server does not let us watch for Escape");
        return false;
    }
    m_pressed = std::move(pressed);
    m_notifier->setEnabled(true);
    return true;
}

void X11GlobalKeyMonitor::stopWatching()
{
    if (!m_pressed)
        return;
    m_pressed = nullptr;
    m_notifier->setEnabled(false);
    selectRawKeyPresses(false);
    // Presses already queued belong to the finished watch.
    while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection.get()))
        std::free(event);
}

bool X11GlobalKeyMonitor::selectRawKeyPresses(bool on)
{
    struct
    {
        xcb_input_event_mask_t head;
        uint32_t bits;
    } mask{};
    mask.head.deviceid = XCB_INPUT_DEVICE_ALL_MASTER;
    mask.head.mask_len = 1;
    mask.bits = on ? XCB_INPUT_XI_EVENT_MASK_RAW_KEY_PRESS : 0;
    xcb_connection_t *connection = m_connection.get();
    XcbReply<xcb_generic_error_t> error(
        xcb_request_check(connection, xcb_input_xi_select_events_checked(connection, m_root, 1, &mask.head)));
    return !error;
}

QList<uint8_t> X11GlobalKeyMonitor::keycodesOf(uint32_t keysym) const
{
    QList<uint8_t> keycodes;
    xcb_key_symbols_t *symbols = xcb_key_symbols_alloc(m_connection.get());
    if (!symbols)
        return keycodes;
    if (xcb_keycode_t *found = xcb_key_symbols_get_keycode(symbols, keysym)) {
        for (xcb_keycode_t *code = found; *code != XCB_NO_SYMBOL; ++code)
            keycodes.append(*code);
        std::free(found);
    }
    xcb_key_symbols_free(symbols);
    return keycodes;
}

void X11GlobalKeyMonitor::processEvents()
{
    std::optional<Key> first;
    while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection.get())) {
        if ((event->response_type & 0x7f) == XCB_GE_GENERIC) {
            const auto *generic = reinterpret_cast<const xcb_ge_generic_event_t *>(event);
            if (!first && generic->extension == m_xinputOpcode &&
                generic->event_type == XCB_INPUT_RAW_KEY_PRESS) {
                const auto code =
                    uint8_t(reinterpret_cast<const xcb_input_raw_key_press_event_t *>(event)->detail);
                if (m_escape.contains(code))
                    first = Key::escape;
                else if (m_confirm.contains(code))
                    first = Key::confirm;
            }
        }
        std::free(event);
    }
    // The handler may end the watch; it runs once for a burst, for the burst's first watched key.
    if (first && m_pressed) {
        const std::function<void(Key)> pressed = m_pressed;
        pressed(*first);
    }
}

} // namespace quillo
