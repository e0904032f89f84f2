// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Service.h"

#include <QFuture>
#include <QRectF>
#include <QString>

#include <memory>
#include <optional>

namespace quillo {

class CaptureResult;

// Screen and GIF recording.
class RecordingService : public Service
{
    Q_OBJECT

public:
    using Service::Service;

    virtual bool isRecording() const = 0;
    virtual bool isRecordingGIF() const = 0;
    virtual bool isPaused() const = 0;
    // Present exactly while a recording runs ("1:05").
    virtual std::optional<QString> elapsedText() const = 0;
    // Counting down to a recording that has not begun yet.
    virtual bool isStarting() const = 0;
    // Records the area of the display (points from its top-left corner), after the recorder's own countdown.
    virtual void startRecording(quint32 displayID, const QRectF &area, bool gif) = 0;
    virtual void stopRecording() = 0;
    // Ends the recording and deletes its movie: nothing is delivered.
    virtual void discardRecording() = 0;
    // Ends the countdown before a recording; nothing is recorded.
    virtual void cancelStartCountdown() = 0;
    virtual void togglePause() = 0;
    // Moves a recording's movie into its filing folder and marks the result saved; finishes when it is
    // there (or the move failed, which the recorder reports itself).
    virtual QFuture<void> saveRecording(std::shared_ptr<CaptureResult> result) = 0;

signals:
    // Started, stopped, paused or resumed.
    void recordingChanged();
    void elapsedTextChanged();
};

} // namespace quillo
