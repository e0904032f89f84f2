// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/ScrollingService.h"
#include "core/UnavailableNotice.h"

namespace quillo {

// Scrolling capture is not part of this build: never available, never running.
class UnavailableScrollingService final : public ScrollingService
{
    Q_OBJECT

public:
    using ScrollingService::ScrollingService;

    bool isAvailable() const override { return false; }
    bool isRunning() const override { return false; }
    void startScrolling(quint32 displayID, const QRectF &area) override;

private:
    UnavailableNotice m_notice{"scrolling capture"};
};

} // namespace quillo
