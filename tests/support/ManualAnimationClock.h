// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractAnimation>
#include <QCoreApplication>
#include <algorithm>

namespace quillo {

// The clock of every Qt animation while it lives: time stands still until advance() moves it in frames
// of 16 ms, so a test sees an animation's start and end states without waiting on the wall clock.
class ManualAnimationClock final : public QAnimationDriver
{
public:
    static constexpr qint64 frameMs = 16;

    ManualAnimationClock() { install(); }
    ~ManualAnimationClock() override { uninstall(); }

    qint64 elapsed() const override { return m_now; }

    // Runs the animations started so far through ms of time, one frame after another.
    void advance(qint64 ms)
    {
        // Animations join the clock through queued calls.
        QCoreApplication::processEvents();
        for (qint64 passed = 0; passed < ms; passed += frameMs) {
            m_now += std::min(frameMs, ms - passed);
            if (isRunning())
                QAnimationDriver::advance();
            QCoreApplication::processEvents();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Until every running animation has ended (springs settle within a few seconds).
    void settle() { advance(5000); }

protected:
    void start() override
    {
        m_now = 0;
        QAnimationDriver::start();
    }

private:
    qint64 m_now = 0;
};

} // namespace quillo
