// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "media/LeftoverRecovery.h"

#include <QDateTime>
#include <QFuture>
#include <QImage>
#include <QObject>
#include <QRectF>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace quillo {

class ApplicationShell;
class CapturePreferences;
class CaptureResult;
class HistoryService;
class QuickAccessService;
class RecordingNotices;
class RecordingPreferences;
class UploadService;

// Hands a finished recording on like a screenshot: a GIF recording is turned into a GIF first, the file is
// wrapped in a capture result, then saved into the export folder, added to the history, copied, uploaded,
// shown in Quick Access and opened in the video editor, each as the settings ask and in that order. Keeps
// no state between recordings. Main thread; the thumbnail and the GIF are made on worker threads.
class RecordingDelivery : public QObject
{
    Q_OBJECT

public:
    static constexpr double thumbnailSeconds = 0.25;

    struct Needs
    {
        RecordingPreferences &prefs;
        const CapturePreferences &capturePrefs;
        HistoryService &history;
        UploadService &uploads;
        // Quick Access is made after the recorder (it shows cards through the pipeline); asked at delivery.
        std::function<QuickAccessService &()> quickAccess;
        ApplicationShell &shell;
        RecordingNotices &notices;
        // The name of the application in front, for the {app} token; none when unknown.
        std::function<std::optional<QString>()> frontApp;
    };

    explicit RecordingDelivery(Needs needs, QObject *parent = nullptr);

    // Never fails to its caller: problems are shown to the user. Finishes when every step has run.
    // startedAt: when the recording began (none: now), for its name and history time.
    QFuture<void> deliver(const QString &movie, bool isGIF, std::optional<QRectF> screenRect, double duration,
                          std::optional<QDateTime> startedAt = std::nullopt);
    // Moves the recording into its filing folder under a free name; a failure keeps the file where it was
    // and says so on a toast naming the folder.
    void saveRecording(const std::shared_ptr<CaptureResult> &result);
    // The clipboard holds the recording's file alone.
    void copyRecording(const std::shared_ptr<CaptureResult> &result);
    // A movie finished while quitting: moved into the export folder, nothing else.
    void saveAtQuit(const QString &movie);
    // A movie left by a recording that was killed, cut to its last fragment: delivered with a toast, under
    // the time its recording began (when unknown, its last write less its length).
    QFuture<void> deliverRecovered(const LeftoverRecovery::Recovered &recovered);

    // The movie's picture at thumbnailSeconds, or a blank 32 x 20 image. Blocks.
    static QImage thumbnail(const QString &movie);

signals:
    // A delivered recording's result, after its last step.
    void delivered(std::shared_ptr<CaptureResult> result);

private:
    QFuture<void> runSteps(const QString &file, const QImage &thumbnail, bool isGIF,
                           std::optional<QRectF> screenRect, double duration,
                           std::optional<QDateTime> startedAt);
    void rewriteClipboard(const QUrl &from, const QUrl &to);
    void saveFailed(const QString &folder);

    Needs m_needs;
};

} // namespace quillo
