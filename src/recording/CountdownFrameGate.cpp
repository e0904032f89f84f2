// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "recording/CountdownFrameGate.h"

namespace quillo {

std::optional<StreamFrame> CountdownFrameGate::pass(StreamFrame frame)
{
    const std::lock_guard lock(m_mutex);
    if (!m_clearFrom)
        return frame;
    if (frame.hostTime < *m_clearFrom) {
        m_held = std::move(frame);
        return std::nullopt;
    }
    m_clearFrom.reset();
    m_held.reset();
    return frame;
}

std::optional<StreamFrame> CountdownFrameGate::release(HostTime now)
{
    const std::lock_guard lock(m_mutex);
    if (!m_clearFrom || !m_held)
        return std::nullopt;
    const HostTime wait = m_held->takenBeforeStart ? lateFrameWait : HostTime::zero();
    if (now < *m_clearFrom || now - *m_clearFrom < wait)
        return std::nullopt;
    m_clearFrom.reset();
    return std::exchange(m_held, std::nullopt);
}

} // namespace quillo
