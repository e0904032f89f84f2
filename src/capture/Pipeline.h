// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "capture/ImageFileWriter.h"
#include "capture/PipelineServices.h"
#include "capture/PipelineTemporaryFiles.h"
#include "capture/StepSequence.h"
#include "core/CaptureResult.h"
#include "core/Error.h"
#include "core/PreferenceTypes.h"

#include <QFuture>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QTimer>
#include <QUrl>
#include <QUuid>

#include <chrono>
#include <memory>
#include <optional>

namespace quillo {

class ClipboardWriter;
class CapturePreferences;

// What happens to a screenshot after it is taken: the post-processors (automatic redaction, automatic
// background, frame, scale), then the after-capture actions the user switched on, always in the order
// save, history, copy, upload, Quick Access, editor, pin. Each step reads its setting when its turn comes
// and starts only when the one before has finished. Encoding and file writing run on worker threads;
// everything else, the result included, stays on the main thread.
//
// The delivery steps are also entry points of their own for Quick Access, the editor, history and pins.
class Pipeline : public QObject
{
    Q_OBJECT

public:
    using ResultRef = std::shared_ptr<CaptureResult>;

    // temporaryFolder: the private per-user folder for temporary files (PrivateTempDir::defaultPath() in
    // the application).
    Pipeline(CapturePreferences &preferences, PipelineServices services, const QString &temporaryFolder,
             QObject *parent = nullptr);
    ~Pipeline() override;

    // The full post-processing and delivery of a new screenshot; finishes after its last step.
    QFuture<void> run(const ResultRef &result);

    // Keeps the unprocessed image as the original, then runs the four post-processors in order, then lets
    // them announce what they did (also the copy intent's path, which skips the delivery steps).
    QFuture<void> postProcess(const ResultRef &result);

    // Automatic redaction alone, when it is on: what opens straight in the editor is hidden like a saved
    // capture, and its original is the redacted picture too.
    QFuture<void> redact(const ResultRef &result);

    // Writes the capture into its filing folder under the export name (asking for a name when that setting
    // is on); a saved capture is never saved again, and a second call while the first still runs waits for
    // it. Recordings go to the recording save. A failure sounds the alert and leaves the result unsaved.
    QFuture<void> save(const ResultRef &result);

    // The save's modal name prompt; the entered name or none.
    QFuture<std::optional<QString>> askName(const QString &proposedName);

    // Puts the capture on the clipboard by the clipboard mode (a recording's movie as a file, in every mode).
    // Of two copies the one asked for last ends on the clipboard, even when the earlier one finishes later
    // (it had to write a temporary file).
    QFuture<void> copy(const ResultRef &result);
    // Several captures at once, as their files in this order, whatever the clipboard mode; a capture whose
    // file cannot be written is left out.
    QFuture<void> copyFiles(const QList<ResultRef> &results);

    // The clipboard writer shared with the editor, history and pins.
    QFuture<void> writeToPasteboard(const QImage &image, const std::optional<QUrl> &fileURL,
                                    ClipboardMode mode, double scale);

    // The file that stands for the capture: its movie, its file, or a temporary file written now in the
    // private temporary folder (which becomes its fileURL). The Error when that cannot be written. Two
    // calls while the file is written share it.
    //
    // Temporary files go again during the session (after each new one and every few minutes): after an
    // hour, or when 20 newer ones exist; never while the clipboard offers one or a live capture stands
    // on it.
    QFuture<Result<QUrl>> fileURL(const ResultRef &result);

    // Pins the capture on screen and marks its history item pinned.
    void pin(const ResultRef &result);

    // The private temporary folder, created (mode 0700, owner checked) when missing and checked again at
    // every use; an Error while it cannot be made safe, so nothing is written to a folder another user
    // controls.
    Result<QString> temporaryFolder();
    // A file just written into temporaryFolder(), by the pipeline or by a window that hands out copies of its
    // own (the editor): all of them go by the same rules. When result is given and has no file yet, the new
    // file becomes its fileURL, and it stays while the result still stands on it.
    void keepTemporaryFile(const QString &path, const ResultRef &result = nullptr);

    // The quit's last word for the export files still being written: waits for them, up to bound, and
    // gives each one written its history item, so a capture is whole in both places or in neither. The
    // event loop that would have carried the run on has stopped by then. Connected to aboutToQuit.
    void finishWritesAtQuit(std::chrono::milliseconds bound);

    // A run has begun and not reached its end.
    bool hasRunsInFlight() const { return !m_runs.isEmpty(); }

Q_SIGNALS:
    // A new screenshot's processing has begun (run); the delivery steps that may follow can get ready.
    void runStarted(const std::shared_ptr<quillo::CaptureResult> &result);
    // hasRunsInFlight() changed.
    void runsInFlightChanged();
    // The delivery steps of the neighbours made after the pipeline; the composition root connects each to
    // its service once. A new Quick Access card, a new annotation editor, a pin of the capture (showing its
    // history item, when it has one).
    void quickAccessRequested(const std::shared_ptr<quillo::CaptureResult> &result);
    void editorRequested(const std::shared_ptr<quillo::CaptureResult> &result);
    void pinRequested(const std::shared_ptr<quillo::CaptureResult> &result);

    // A save could not write its file into folder (diskFull, permissionDenied, ...); the alert has sounded
    // and the failure is logged. SaveFailureNotice makes the toast's words from both.
    void saveFailed(const quillo::Error &error, const QString &folder);

private:
    // The post-processors' work alone; run() lets them announce it once the file is written.
    QFuture<void> process(const ResultRef &result);
    QList<std::shared_ptr<PostProcessor>> processors() const;
    void announce(const ResultRef &result);
    // Runs work, then announce: the paths that write no file.
    QFuture<void> announcedAfter(const ResultRef &result, StepSequence::Step work);
    // forCopy: a copy of the same capture follows, which may reuse the PNG the save encoded.
    QFuture<void> save(const ResultRef &result, bool forCopy);
    QFuture<void> saveImage(const ResultRef &result, bool forCopy);
    QFuture<void> writeExportFile(const ResultRef &result, const std::shared_ptr<ImageFileWriter::Job> &job,
                                  bool forCopy);
    void finishSave(const ResultRef &result, const QString &folder, const Result<QString> &path);
    // The PNG just saved for the capture, when its image is still the one written (taken once).
    std::optional<QByteArray> takeSavedPng(const CaptureResult &result);
    QFuture<Result<QUrl>> writeTemporaryFile(const ResultRef &result);
    void pruneTemporaryFiles();
    ImageFileWriter::Job exportJob(const CaptureResult &result, const QString &folder) const;
    void addToHistory(const ResultRef &result);
    QFuture<void> upload(const ResultRef &result);
    void openInEditor(const ResultRef &result);

    CapturePreferences &m_preferences;
    PipelineServices m_services;
    std::shared_ptr<PostProcessor> m_frame;
    std::shared_ptr<PostProcessor> m_scale;
    ClipboardWriter *m_clipboard;
    QString m_temporaryFolderPath;
    QHash<QUuid, QFuture<void>> m_saves;
    // Export files being written on a worker, until their answer is back on this thread.
    struct WriteInFlight
    {
        ResultRef result;
        QString folder;
        QFuture<Result<ImageFileWriter::Written>> written;
    };
    QHash<QUuid, WriteInFlight> m_writes;
    // The runs not finished yet, by their capture.
    QHash<QUuid, ResultRef> m_runs;
    // The bytes of the last export file a run saved, held from its save to its copy step only.
    struct SavedPng
    {
        QUuid id;
        qint64 imageKey = 0;
        double scale = 1;
        QByteArray bytes;
    };
    std::optional<SavedPng> m_savedPng;
    QHash<QUuid, QFuture<Result<QUrl>>> m_temporaryWrites;
    PipelineTemporaryFiles m_temporaryFiles;
    QTimer m_pruneTimer;
};

} // namespace quillo
