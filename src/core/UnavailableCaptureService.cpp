// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/UnavailableCaptureService.h"

#include "core/CaptureResult.h"

namespace quillo {

void UnavailableCaptureService::startCapture(const CaptureRequest &request)
{
    (void)request;
    m_notice.note();
}

bool UnavailableCaptureService::hasOpenOverlay() const
{
    return false;
}

void UnavailableCaptureService::cancelOverlay()
{
    m_notice.note();
}

QFuture<Result<std::shared_ptr<CaptureResult>>> UnavailableCaptureService::restoreLastResult(QObject *) const
{
    return QtFuture::makeReadyFuture(Result<std::shared_ptr<CaptureResult>>(Error::cancelled()));
}

std::optional<QString> UnavailableCaptureService::lastCaptureFile() const
{
    return std::nullopt;
}

bool UnavailableCaptureService::isScrolling() const
{
    return false;
}

} // namespace quillo
