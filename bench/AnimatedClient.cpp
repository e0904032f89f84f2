// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "AnimatedClient.h"

#include <chrono>

namespace quillo {

AnimatedClient::AnimatedClient(QSize size, int fps) : m_connection(xcb_connect(nullptr, nullptr))
{
    xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
    m_rootSize = QSize(screen->width_in_pixels, screen->height_in_pixels);
    m_window = xcb_generate_id(m_connection);
    const uint32_t values[] = {0x202020, 1};
    xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, screen->root, 0, 0,
                      uint16_t(size.width()), uint16_t(size.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
    xcb_map_window(m_connection, m_window);
    xcb_flush(m_connection);
    m_thread = std::thread([this, fps] { run(fps); });
}

AnimatedClient::~AnimatedClient()
{
    m_stop = true;
    m_thread.join();
    xcb_disconnect(m_connection);
}

void AnimatedClient::run(int fps)
{
    auto due = std::chrono::steady_clock::now();
    for (uint32_t n = 0; !m_stop; ++n) {
        due += std::chrono::nanoseconds(1'000'000'000 / fps);
        std::this_thread::sleep_until(due);
        if (!m_running)
            continue;
        const uint32_t colour = (n * 0x050301) & 0xffffff;
        xcb_change_window_attributes(m_connection, m_window, XCB_CW_BACK_PIXEL, &colour);
        xcb_clear_area(m_connection, 0, m_window, 0, 0, 0, 0);
        xcb_flush(m_connection);
    }
}

} // namespace quillo
