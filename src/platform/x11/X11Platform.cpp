// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/x11/X11Platform.h"

namespace quillo {

std::unique_ptr<X11Platform> X11Platform::create()
{
    auto connection = XcbConnection::fromApplication();
    if (!connection)
        return nullptr;
    return std::unique_ptr<X11Platform>(new X11Platform(std::move(connection)));
}

X11Platform::X11Platform(std::unique_ptr<XcbConnection> connection)
    : m_connection(std::move(connection)), m_grabber(*m_connection), m_windowList(*m_connection),
      m_wallpaper(*m_connection)
{
}

} // namespace quillo
