// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "capture/PostProcessor.h"

#include <QFuture>
#include <QImage>
#include <QRectF>
#include <QUrl>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

namespace quillo {

class CaptureResult;

// What the pipeline asks of the other subsystems. The composition root wires each operation to the
// service that owns it; an operation left empty means that service is not present, and the step that
// needs it is skipped (an empty retention interval counts as history being off).
struct PipelineServices
{
    using ResultRef = std::shared_ptr<CaptureResult>;

    // The first two post-processors, owned by redaction and by the automatic background.
    std::shared_ptr<PostProcessor> autoRedact;
    std::shared_ptr<PostProcessor> autoBackground;

    // The capture coordinator's lastResult; the application's lastCaptureURL.
    std::function<void(const ResultRef &)> setLastResult;
    std::function<void(const QUrl &)> setLastCaptureURL;

    // Capture history: how long items are kept in seconds (0: history is off), adding a capture as a new
    // item under its id, recording an item's file, and an item's pinned flag.
    std::function<qint64()> historyRetentionInterval;
    std::function<void(const ResultRef &)> addToHistory;
    std::function<void(const QUuid &, const QUrl &)> setHistoryFileURL;
    std::function<void(const QUuid &, bool)> setHistoryPinned;

    // Uploads the file that stands for the capture; true when a link came back.
    std::function<QFuture<bool>(const ResultRef &)> uploadCapture;

    // Shows a new Quick Access card for the capture.
    std::function<void(const ResultRef &)> showQuickAccess;

    // A new annotation editor for a screenshot; the video editor for a recording's movie.
    std::function<void(const ResultRef &)> openEditor;
    std::function<void(const QUrl &)> openVideoEditor;

    // Makes a pin window from the image, its screen rectangle in points and its scale, showing the given
    // history item, and hands it to the pin controller (which closes it and clears its pinned flag).
    std::function<void(const QImage &, const std::optional<QRectF> &, double, const std::optional<QUuid> &)>
        openPin;

    // Moves a recording's movie into its filing folder and marks the result saved.
    std::function<QFuture<void>(const ResultRef &)> saveRecording;

    // The alert of the capture sounds, for a save that failed.
    std::function<void()> playAlert;
};

} // namespace quillo
