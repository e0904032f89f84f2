// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/PinService.h"
#include "core/UnavailableNotice.h"

namespace quillo {

// Pinning is not part of this build: never available, and each request is noted once in the log.
class UnavailablePinService final : public PinService
{
    Q_OBJECT

public:
    using PinService::PinService;

    bool isAvailable() const override { return false; }
    void openPin(const QImage &image, std::optional<QRectF> screenRect, double scale,
                 std::optional<QUuid> historyID) override;
    bool hasOpenPins() const override { return false; }
    void closePins(const QUuid &) override {}

private:
    UnavailableNotice m_notice{"pinning"};
};

} // namespace quillo
