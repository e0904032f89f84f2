// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/CaptureResult.h"
#include "core/RecordingService.h"
#include "support/FakeService.h"

#include <QFuture>
#include <QList>

#include <memory>
#include <optional>

namespace quillo::test {

class FakeRecordingService final : public FakeService<RecordingService>
{
public:
    using FakeService::FakeService;

    bool isRecording() const override { return recording; }
    bool isRecordingGIF() const override { return gif; }
    bool isPaused() const override { return paused; }
    std::optional<QString> elapsedText() const override { return elapsed; }
    bool isStarting() const override { return starting; }
    void startRecording(quint32 displayID, const QRectF &area, bool gifFlag) override
    {
        note(QStringLiteral("recording:start %1 %2,%3 %4x%5 gif=%6")
                 .arg(displayID)
                 .arg(area.x())
                 .arg(area.y())
                 .arg(area.width())
                 .arg(area.height())
                 .arg(gifFlag));
    }
    void stopRecording() override { note(QStringLiteral("recording:stop")); }
    void discardRecording() override { note(QStringLiteral("recording:discard")); }
    void cancelStartCountdown() override { note(QStringLiteral("recording:cancel-countdown")); }
    void togglePause() override { note(QStringLiteral("recording:pause")); }
    QFuture<void> saveRecording(std::shared_ptr<CaptureResult> result) override
    {
        note(QStringLiteral("saveRecording"));
        saved << result;
        return QtFuture::makeReadyFuture();
    }

    void setRecording(bool on, std::optional<QString> text)
    {
        recording = on;
        elapsed = std::move(text);
        emit recordingChanged();
    }
    void tick(const QString &text)
    {
        elapsed = text;
        emit elapsedTextChanged();
    }

    bool recording = false;
    bool gif = false;
    bool paused = false;
    bool starting = false;
    std::optional<QString> elapsed;
    QList<std::shared_ptr<CaptureResult>> saved;
};

} // namespace quillo::test
