// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/AccessibilityFocus.h"
#include "platform/linux/AtspiFocusWatcher.h"

#include <memory>
#include <mutex>

namespace quillo {

// The accessible focus through AT-SPI: the watcher's reports carried to the main thread, the caret's
// screen pixels turned into global points.
class AtspiAccessibilityFocus final : public AccessibilityFocus
{
    Q_OBJECT

public:
    explicit AtspiAccessibilityFocus(AtspiFocusWatcher &watcher, QObject *parent = nullptr);
    ~AtspiAccessibilityFocus() override;

    bool start() override;
    void stop() override;

    // Global points of screen pixels: each screen keeps its top-left corner and scales from there.
    static QRectF toPoints(const QRect &pixels);

private:
    // What the watcher's thread posts through; cut under the lock before this object goes, so that no
    // report is posted to it afterwards (Qt drops the ones already posted).
    struct Channel
    {
        std::mutex lock;
        AtspiAccessibilityFocus *target = nullptr;
    };

    void receive(const AtspiFocusWatcher::Report &report);

    AtspiFocusWatcher &m_watcher;
    std::shared_ptr<Channel> m_channel;
};

// One watcher for the process, shared by the recordings that ask.
class AtspiAccessibilityFocusBackend final : public AccessibilityFocusBackend
{
public:
    std::unique_ptr<AccessibilityFocus> open() override
    {
        return std::make_unique<AtspiAccessibilityFocus>(m_watcher);
    }

private:
    AtspiFocusWatcher m_watcher;
};

} // namespace quillo
