// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "overlay/CapturePanels.h"

#include <QStringList>

namespace quillo::test {

// Panels that write what they are asked into a log and hold their completions for the test to call.
class FakeCapturePanels final : public CapturePanels
{
public:
    explicit FakeCapturePanels(QStringList &log) : m_log(log) {}

    void startCountdown(int seconds, const DisplayInfo &display, std::function<void(bool)> done) override
    {
        m_log << QStringLiteral("countdown %1 on %2").arg(seconds).arg(display.id);
        countdownDone = std::move(done);
    }
    void cancelCountdown() override
    {
        m_log << QStringLiteral("countdown cancelled");
        finishCountdown(false);
    }
    void flash(const QRectF &rect) override
    {
        m_log << QStringLiteral("flash %1,%2 %3x%4")
                     .arg(rect.x())
                     .arg(rect.y())
                     .arg(rect.width())
                     .arg(rect.height());
    }
    void pickScreen(std::function<void(std::optional<DisplayInfo>)> done) override
    {
        m_log << QStringLiteral("picker");
        picked = std::move(done);
    }
    void showAllInOneBar(const DisplayInfo &display, OverlaySession &, std::function<void(CaptureMode)> mode,
                         std::function<void(OverlayIntent)> intent) override
    {
        m_log << QStringLiteral("bar on %1").arg(display.id);
        modeChosen = std::move(mode);
        intentChosen = std::move(intent);
    }
    void dismissAllInOneBar() override { m_log << QStringLiteral("bar dismissed"); }

    void finishCountdown(bool completed)
    {
        if (auto done = std::exchange(countdownDone, nullptr))
            done(completed);
    }

    std::function<void(bool)> countdownDone;
    std::function<void(std::optional<DisplayInfo>)> picked;
    std::function<void(CaptureMode)> modeChosen;
    std::function<void(OverlayIntent)> intentChosen;

private:
    QStringList &m_log;
};

} // namespace quillo::test
