// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/GlobalKeyMonitor.h"

namespace quillo::test {

// Escape "pressed in another application" on demand; refuse makes every watch fail as a locked-down
// session would.
class FakeKeyMonitor final : public GlobalKeyMonitor
{
public:
    bool watchEscape(std::function<void()> pressed) override
    {
        ++watches;
        if (refuse)
            return false;
        m_pressed = std::move(pressed);
        return true;
    }
    void stopWatching() override { m_pressed = nullptr; }

    bool watching() const { return bool(m_pressed); }
    void pressEscape()
    {
        if (m_pressed)
            m_pressed();
    }

    bool refuse = false;
    int watches = 0;

private:
    std::function<void()> m_pressed;
};

} // namespace quillo::test
