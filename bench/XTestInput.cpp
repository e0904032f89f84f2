// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "XTestInput.h"

#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

#include <cstdlib>

namespace quillo {

XTestInput::XTestInput() : m_connection(xcb_connect(nullptr, nullptr))
{
    if (xcb_connection_has_error(m_connection))
        return;
    m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    const xcb_query_extension_reply_t *extension = xcb_get_extension_data(m_connection, &xcb_test_id);
    m_usable = extension && extension->present;
    xcb_key_symbols_t *symbols = xcb_key_symbols_alloc(m_connection);
    for (char letter = 'a'; letter <= 'z'; ++letter) {
        xcb_keycode_t *codes = xcb_key_symbols_get_keycode(symbols, xcb_keysym_t(letter));
        m_letters[size_t(letter - 'a')] = codes ? codes[0] : 0;
        std::free(codes);
    }
    xcb_key_symbols_free(symbols);
}

XTestInput::~XTestInput()
{
    xcb_disconnect(m_connection);
}

void XTestInput::moveTo(QPoint root)
{
    xcb_test_fake_input(m_connection, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, m_root, int16_t(root.x()),
                        int16_t(root.y()), 0);
    xcb_flush(m_connection);
}

void XTestInput::click(QPoint root)
{
    moveTo(root);
    xcb_test_fake_input(m_connection, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, m_root, 0, 0, 0);
    xcb_test_fake_input(m_connection, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, m_root, 0, 0, 0);
    xcb_flush(m_connection);
}

void XTestInput::wheel(bool up)
{
    const xcb_button_t button = up ? 4 : 5;
    xcb_test_fake_input(m_connection, XCB_BUTTON_PRESS, button, XCB_CURRENT_TIME, m_root, 0, 0, 0);
    xcb_test_fake_input(m_connection, XCB_BUTTON_RELEASE, button, XCB_CURRENT_TIME, m_root, 0, 0, 0);
    xcb_flush(m_connection);
}

bool XTestInput::type(char letter)
{
    if (letter < 'a' || letter > 'z')
        return false;
    const xcb_keycode_t code = m_letters[size_t(letter - 'a')];
    if (code == 0)
        return false;
    xcb_test_fake_input(m_connection, XCB_KEY_PRESS, code, XCB_CURRENT_TIME, m_root, 0, 0, 0);
    xcb_test_fake_input(m_connection, XCB_KEY_RELEASE, code, XCB_CURRENT_TIME, m_root, 0, 0, 0);
    xcb_flush(m_connection);
    return true;
}

} // namespace quillo
