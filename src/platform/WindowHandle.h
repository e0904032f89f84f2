// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QtGlobal>

namespace quillo {

// A top-level window as the platform names it. Opaque outside the backend that handed it out (which
// alone knows what the value stands for); the null handle names no window.
class WindowHandle
{
public:
    constexpr WindowHandle() = default;
    constexpr explicit WindowHandle(quint64 value) : m_value(value) {}

    constexpr quint64 value() const { return m_value; }
    constexpr bool isNull() const { return m_value == 0; }

    friend constexpr bool operator==(WindowHandle a, WindowHandle b) { return a.m_value == b.m_value; }
    friend size_t qHash(WindowHandle handle, size_t seed = 0) noexcept
    {
        return ::qHash(handle.m_value, seed);
    }

private:
    quint64 m_value = 0;
};

} // namespace quillo
