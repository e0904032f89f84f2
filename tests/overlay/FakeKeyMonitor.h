// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/GlobalKeyMonitor.h"

namespace quillo::test {

// Escape (or Return) "pressed in another application" on demand; refuse makes every watch fail as a
// locked-down session would.
class FakeKeyMonitor final : public GlobalKeyMonitor
{
public:
    bool watchEscape(std::function<void()> pressed) override
    {
        return watchEscapeAndConfirm([pressed = std::move(pressed)](Key key) {
            if (key == Key::escape)
                pressed();
        });
    }
    bool watchEscapeAndConfirm(std::function<void(Key)> pressed) override
    {
        ++watches;
        if (refuse)
            return false;
        m_pressed = std::move(pressed);
        return true;
    }
    void stopWatching() override { m_pressed = nullptr; }

    bool watching() const { return bool(m_pressed); }
    void pressEscape() { press(Key::escape); }
    void pressReturn() { press(Key::confirm); }

    bool refuse = false;
    int watches = 0;

private:
    void press(Key key)
    {
        if (m_pressed)
            m_pressed(key);
    }

    std::function<void(Key)> m_pressed;
};

} // namespace quillo::test
