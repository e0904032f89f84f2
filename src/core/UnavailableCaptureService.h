// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/CaptureService.h"
#include "core/UnavailableNotice.h"

namespace quillo {

// Capturing is not part of this build: never available, and each request is noted once in the log.
class UnavailableCaptureService final : public CaptureService
{
    Q_OBJECT

public:
    using CaptureService::CaptureService;

    bool isAvailable() const override { return false; }
    void startCapture(const CaptureRequest &request) override;
    bool hasOpenOverlay() const override;
    void cancelOverlay() override;
    bool hasLastResult() const override { return false; }
    QFuture<Result<std::shared_ptr<CaptureResult>>> restoreLastResult(QObject *context) const override;
    std::optional<QString> lastCaptureFile() const override;
    // Nothing is captured here, so nothing is kept.
    void setLastResult(std::shared_ptr<CaptureResult>) override {}
    void setLastCaptureFile(const QString &) override {}
    bool isScrolling() const override;

private:
    UnavailableNotice m_notice{"capturing"};
};

} // namespace quillo
