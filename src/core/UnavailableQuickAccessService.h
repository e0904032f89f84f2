// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/QuickAccessService.h"
#include "core/UnavailableNotice.h"

namespace quillo {

// Quick Access is not part of this build: never available, and each request is noted once in the log.
class UnavailableQuickAccessService final : public QuickAccessService
{
    Q_OBJECT

public:
    using QuickAccessService::QuickAccessService;

    bool isAvailable() const override { return false; }
    void show(std::shared_ptr<CaptureResult> result) override;
    bool hasRecentlyClosed() const override;
    void restoreLastClosed() override;

private:
    UnavailableNotice m_notice{"Quick Access"};
};

} // namespace quillo
