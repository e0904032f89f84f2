// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/UnavailableRecordingService.h"

namespace quillo {

bool UnavailableRecordingService::isRecording() const
{
    return false;
}

bool UnavailableRecordingService::isRecordingGIF() const
{
    return false;
}

bool UnavailableRecordingService::isPaused() const
{
    return false;
}

std::optional<QString> UnavailableRecordingService::elapsedText() const
{
    return std::nullopt;
}

bool UnavailableRecordingService::isStarting() const
{
    return false;
}

void UnavailableRecordingService::startRecording(quint32, const QRectF &, bool)
{
    m_notice.note();
}

void UnavailableRecordingService::cancelStartCountdown() {}

void UnavailableRecordingService::stopRecording()
{
    m_notice.note();
}

void UnavailableRecordingService::discardRecording()
{
    m_notice.note();
}

QFuture<void> UnavailableRecordingService::saveRecording(std::shared_ptr<CaptureResult> result)
{
    // Without a recorder there is no recording to save.
    (void)result;
    m_notice.note();
    return QtFuture::makeReadyFuture();
}

void UnavailableRecordingService::togglePause()
{
    m_notice.note();
}

} // namespace quillo
