// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/RecordingService.h"
#include "core/UnavailableNotice.h"

namespace quillo {

// Screen recording is not part of this build: never available, and each request is noted once in the log.
class UnavailableRecordingService final : public RecordingService
{
    Q_OBJECT

public:
    using RecordingService::RecordingService;

    bool isAvailable() const override { return false; }
    bool isRecording() const override;
    bool isRecordingGIF() const override;
    bool isPaused() const override;
    std::optional<QString> elapsedText() const override;
    bool isStarting() const override;
    void startRecording(quint32 displayID, const QRectF &area, bool gif) override;
    void stopRecording() override;
    void discardRecording() override;
    void cancelStartCountdown() override;
    void togglePause() override;
    QFuture<void> saveRecording(std::shared_ptr<CaptureResult> result) override;

private:
    UnavailableNotice m_notice{"screen recording"};
};

} // namespace quillo
