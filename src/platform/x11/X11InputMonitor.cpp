// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/x11/X11InputMonitor.h"

#include "core/Logging.h"
#include "platform/x11/XcbConnection.h"

#include <QCursor>
#include <QSocketNotifier>

#include <xcb/xcb.h>
#include <xcb/xinput.h>
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdlib>

namespace quillo {

namespace {

// Pointer moves are passed on at most this often; the zoom needs no more.
constexpr qint64 moveIntervalMs = 10;
constexpr uint32_t leftButton = 1;
constexpr uint32_t rightButton = 3;

QString utf8Of(xkb_keysym_t keysym)
{
    char buffer[64] = {};
    const int length = xkb_keysym_to_utf8(keysym, buffer, sizeof buffer);
    return length > 1 ? QString::fromUtf8(buffer, length - 1) : QString();
}

} // namespace

void X11InputMonitor::XkbFree::operator()(xkb_context *context) const
{
    xkb_context_unref(context);
}

void X11InputMonitor::XkbFree::operator()(xkb_keymap *keymap) const
{
    xkb_keymap_unref(keymap);
}

void X11InputMonitor::XkbFree::operator()(xkb_state *state) const
{
    xkb_state_unref(state);
}

X11InputMonitor::X11InputMonitor(const QByteArray &displayName, QObject *parent)
    : InputMonitor(parent), m_displayName(displayName)
{
}

X11InputMonitor::~X11InputMonitor()
{
    stop();
}

bool X11InputMonitor::start()
{
    if (m_running)
        return true;
    XcbOwnConnection own = XcbOwnConnection::open(m_displayName);
    m_connection = std::move(own.connection);
    if (own.root == XCB_NONE)
        return false;
    xcb_connection_t *connection = m_connection.get();
    const xcb_query_extension_reply_t *extension = xcb_get_extension_data(connection, &xcb_input_id);
    if (!extension || !extension->present)
        return false;
    // Raw events reach the root window whatever grabs are active only from version 2.1 on.
    XcbReply<xcb_input_xi_query_version_reply_t> version(
        xcb_input_xi_query_version_reply(connection, xcb_input_xi_query_version(connection, 2, 2), nullptr));
    if (!version || version->major_version < 2 || (version->major_version == 2 && version->minor_version < 1))
        return false;
    m_xinputOpcode = extension->major_opcode;
    m_root = own.root;
    if (!loadKeyboard() || !select(true)) {
        qCWarning(lcPlatform, "Quillo: the X server does not let us observe clicks and keys");
        m_connection.reset();
        return false;
    }
    m_notifier = new QSocketNotifier(xcb_get_file_descriptor(connection), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &X11InputMonitor::processEvents);
    m_running = true;
    return true;
}

void X11InputMonitor::stop()
{
    if (!m_running)
        return;
    m_running = false;
    delete m_notifier;
    m_notifier = nullptr;
    select(false);
    m_held.clear();
    m_state.reset();
    m_keymap.reset();
    m_context.reset();
    // Whatever was still queued goes with the connection, unread.
    m_connection.reset();
}

bool X11InputMonitor::loadKeyboard()
{
    xcb_connection_t *connection = m_connection.get();
    if (!xkb_x11_setup_xkb_extension(connection, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
                                     XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, nullptr,
                                     nullptr))
        return false;
    const int32_t device = xkb_x11_get_core_keyboard_device_id(connection);
    if (device < 0)
        return false;
    m_context.reset(xkb_context_new(XKB_CONTEXT_NO_FLAGS));
    if (!m_context)
        return false;
    m_keymap.reset(
        xkb_x11_keymap_new_from_device(m_context.get(), connection, device, XKB_KEYMAP_COMPILE_NO_FLAGS));
    if (!m_keymap)
        return false;
    // Starts from the server's state (Caps Lock, a held Shift); each press and release moves it on.
    m_state.reset(xkb_x11_state_new_from_device(m_keymap.get(), connection, device));
    return bool(m_state);
}

bool X11InputMonitor::select(bool on)
{
    if (!m_connection || !m_root)
        return false;
    struct
    {
        xcb_input_event_mask_t head;
        uint32_t bits;
    } mask{};
    mask.head.deviceid = XCB_INPUT_DEVICE_ALL_MASTER;
    mask.head.mask_len = 1;
    mask.bits = on ? XCB_INPUT_XI_EVENT_MASK_RAW_KEY_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_KEY_RELEASE |
                         XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_MOTION
                   : 0;
    xcb_connection_t *connection = m_connection.get();
    XcbReply<xcb_generic_error_t> error(
        xcb_request_check(connection, xcb_input_xi_select_events_checked(connection, m_root, 1, &mask.head)));
    return !error;
}

void X11InputMonitor::processEvents()
{
    bool moved = false;
    while (m_running && m_connection) {
        xcb_generic_event_t *event = xcb_poll_for_event(m_connection.get());
        if (!event)
            break;
        if ((event->response_type & 0x7f) == XCB_GE_GENERIC) {
            const auto *generic = reinterpret_cast<const xcb_ge_generic_event_t *>(event);
            if (generic->extension == m_xinputOpcode)
                handle(generic, moved);
        }
        std::free(event);
    }
    if (moved && m_running && (!m_lastMove.isValid() || m_lastMove.elapsed() >= moveIntervalMs)) {
        m_lastMove.start();
        // Raw motion carries no position; Qt asks the server and answers in global points.
        emit pointerMoved(QPointF(QCursor::pos()));
    }
}

void X11InputMonitor::handle(const xcb_ge_generic_event_t *event, bool &moved)
{
    switch (event->event_type) {
    case XCB_INPUT_RAW_KEY_PRESS:
        keyDown(reinterpret_cast<const xcb_input_raw_key_press_event_t *>(event)->detail);
        break;
    case XCB_INPUT_RAW_KEY_RELEASE:
        keyUp(reinterpret_cast<const xcb_input_raw_key_release_event_t *>(event)->detail);
        break;
    case XCB_INPUT_RAW_BUTTON_PRESS: {
        const uint32_t button = reinterpret_cast<const xcb_input_raw_button_press_event_t *>(event)->detail;
        if (button == leftButton || button == rightButton)
            emit clicked(QPointF(QCursor::pos()));
        break;
    }
    case XCB_INPUT_RAW_MOTION:
        moved = true;
        break;
    default:
        break;
    }
}

void X11InputMonitor::keyDown(uint32_t keycode)
{
    if (!m_state)
        return;
    KeyPress key;
    key.repeat = m_held.contains(keycode);
    m_held.insert(keycode);
    xkb_state *state = m_state.get();
    key.keysym = xkb_state_key_get_one_sym(state, keycode);
    char buffer[64] = {};
    const int length = xkb_state_key_get_utf8(state, keycode, buffer, sizeof buffer);
    key.text = length > 0 ? QString::fromUtf8(buffer, std::min<int>(length, sizeof buffer - 1)) : QString();
    const xkb_layout_index_t layout = xkb_state_key_get_layout(state, keycode);
    const xkb_keysym_t *base = nullptr;
    if (layout != XKB_LAYOUT_INVALID &&
        xkb_keymap_key_get_syms_by_level(m_keymap.get(), keycode, layout, 0, &base) > 0)
        key.unmodifiedText = utf8Of(base[0]);
    const std::pair<const char *, Qt::KeyboardModifier> modifiers[] = {
        {XKB_MOD_NAME_CTRL, Qt::ControlModifier},
        {XKB_MOD_NAME_ALT, Qt::AltModifier},
        {XKB_MOD_NAME_SHIFT, Qt::ShiftModifier},
        {XKB_MOD_NAME_LOGO, Qt::MetaModifier}};
    for (const auto &[name, modifier] : modifiers)
        if (xkb_state_mod_name_is_active(state, name, XKB_STATE_MODS_EFFECTIVE) > 0)
            key.modifiers |= modifier;
    if (!key.repeat)
        xkb_state_update_key(state, keycode, XKB_KEY_DOWN);
    emit keyPressed(key);
}

void X11InputMonitor::keyUp(uint32_t keycode)
{
    m_held.remove(keycode);
    if (m_state)
        xkb_state_update_key(m_state.get(), keycode, XKB_KEY_UP);
}

} // namespace quillo
