// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "capture/Pipeline.h"

#include "capture/ClipboardWriter.h"
#include "capture/ExportFileNaming.h"
#include "capture/FilingDestination.h"
#include "capture/FrameProcessor.h"
#include "capture/NamePrompt.h"
#include "capture/ScaleProcessor.h"
#include "capture/StepSequence.h"
#include "core/ApplicationShell.h"
#include "core/AsyncTask.h"
#include "core/CapturePreferences.h"
#include "core/HistoryService.h"
#include "core/Logging.h"
#include "core/Preferences.h"
#include "core/PrivateTempDir.h"
#include "core/RecordingService.h"
#include "core/SoundEffects.h"
#include "core/UploadService.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <utility>

namespace quillo {

namespace {

// Between two prunes of the temporary files when no new one comes; an old file waits this much longer
// than its hour at most.
constexpr int pruneIntervalMs = 10 * 60 * 1000;
// How long a quit waits for the export files being written: a 4K PNG takes a few hundred ms on a loaded
// machine, and the whole quit has to stay within 2 s.
constexpr std::chrono::milliseconds quitWriteBound{1000};

QFuture<void> done()
{
    return QtFuture::makeReadyFuture();
}

// Keeps a future in a table of work in flight until it finishes, so that a second request for the same
// capture joins the first instead of writing a second file.
template <typename T>
QFuture<T> tracked(QHash<QUuid, QFuture<T>> &table, const QUuid &id, QFuture<T> future, QObject *context)
{
    table.insert(id, future);
    whenFinished(future, context, [&table, id](const QFuture<T> &) { table.remove(id); });
    return future;
}

} // namespace

Pipeline::Pipeline(CapturePreferences &preferences, PipelineServices services, const QString &temporaryFolder,
                   QObject *parent)
    : QObject(parent), m_preferences(preferences), m_services(std::move(services)),
      m_frame(std::make_shared<FrameProcessor>(preferences)),
      m_scale(std::make_shared<ScaleProcessor>(preferences)), m_clipboard(new ClipboardWriter(this)),
      m_temporaryFolderPath(temporaryFolder)
{
    m_pruneTimer.setInterval(pruneIntervalMs);
    connect(&m_pruneTimer, &QTimer::timeout, this, &Pipeline::pruneTemporaryFiles);
    m_clipboard->keepImagesInFiles(&ClipboardWriter::imageFolder);
    if (QCoreApplication *application = QCoreApplication::instance())
        connect(application, &QCoreApplication::aboutToQuit, this,
                [this] { finishWritesAtQuit(quitWriteBound); });
}

Pipeline::~Pipeline() = default;

QFuture<void> Pipeline::run(const ResultRef &result)
{
    Q_EMIT runStarted(result);
    QList<StepSequence::Step> steps;
    steps << [this, result] { return process(result); };
    steps << [this, result] {
        m_services.shell.setLastCapture(result);
        return done();
    };
    // The clipboard may take the PNG the save has just encoded, so a copy never encodes it a second time.
    steps << [this, result] {
        return m_preferences.afterSave() ? save(result, m_preferences.afterCopy()) : done();
    };
    steps << [this, result] {
        announce(result);
        return done();
    };
    steps << [this, result] {
        addToHistory(result);
        return done();
    };
    steps << [this, result] {
        QFuture<void> copied = m_preferences.afterCopy() ? copy(result) : done();
        m_savedPng.reset();
        return copied;
    };
    steps << [this, result] { return m_preferences.afterUpload() ? upload(result) : done(); };
    steps << [this, result] {
        if (m_preferences.afterShowQuickAccess())
            Q_EMIT quickAccessRequested(result);
        return done();
    };
    steps << [this, result] {
        if (m_preferences.afterAnnotate())
            openInEditor(result);
        return done();
    };
    steps << [this, result] {
        if (m_preferences.afterPin())
            pin(result);
        return done();
    };
    QFuture<void> running = StepSequence::run(steps, this);
    const bool first = m_runs.isEmpty();
    m_runs.insert(result->id(), result);
    if (first)
        Q_EMIT runsInFlightChanged();
    whenFinished(running, this, [this, id = result->id()](const QFuture<void> &) {
        if (m_runs.remove(id) && m_runs.isEmpty())
            Q_EMIT runsInFlightChanged();
    });
    return running;
}

QFuture<void> Pipeline::postProcess(const ResultRef &result)
{
    return announcedAfter(result, [this, result] { return process(result); });
}

QFuture<void> Pipeline::announcedAfter(const ResultRef &result, StepSequence::Step work)
{
    const QList<StepSequence::Step> steps{std::move(work), [this, result] {
                                              announce(result);
                                              return done();
                                          }};
    return StepSequence::run(steps, this);
}

QList<std::shared_ptr<PostProcessor>> Pipeline::processors() const
{
    QList<std::shared_ptr<PostProcessor>> present;
    for (const std::shared_ptr<PostProcessor> &processor :
         {m_services.autoRedact, m_services.autoBackground, m_frame, m_scale}) {
        if (processor)
            present << processor;
    }
    return present;
}

QFuture<void> Pipeline::process(const ResultRef &result)
{
    // The same image, not a copy: the scale processor tells by identity whether the two are still one.
    result->setOriginal(result->image());
    QList<StepSequence::Step> steps;
    for (const std::shared_ptr<PostProcessor> &processor : processors())
        steps << [processor, result] { return processor->process(result); };
    return StepSequence::run(steps, this);
}

void Pipeline::announce(const ResultRef &result)
{
    for (const std::shared_ptr<PostProcessor> &processor : processors())
        processor->announce(result);
}

QFuture<void> Pipeline::redact(const ResultRef &result)
{
    result->setOriginal(result->image());
    if (!m_services.autoRedact)
        return done();
    return announcedAfter(result,
                          [redaction = m_services.autoRedact, result] { return redaction->process(result); });
}

QFuture<void> Pipeline::save(const ResultRef &result)
{
    return save(result, false);
}

QFuture<void> Pipeline::save(const ResultRef &result, bool forCopy)
{
    if (result->savedToExportLocation())
        return done();
    if (const auto pending = m_saves.constFind(result->id()); pending != m_saves.cend())
        return *pending;
    if (result->isRecording())
        return m_services.recording.saveRecording(result);
    return tracked(m_saves, result->id(), saveImage(result, forCopy), this);
}

QFuture<void> Pipeline::saveImage(const ResultRef &result, bool forCopy)
{
    const QString folder = filingDestination(*result, FilingSettings::from(m_preferences));
    auto job = std::make_shared<ImageFileWriter::Job>(exportJob(*result, folder));
    job->createFolder = true;

    QList<StepSequence::Step> steps;
    if (m_preferences.askForName()) {
        const QString extension = fileExtension(job->format);
        const QString proposed = job->fileName.chopped(extension.size() + 1);
        steps << [this, job, extension, proposed] {
            return thenOn(askName(proposed), this, std::optional<QString>(),
                          [job, extension](const std::optional<QString> &name) {
                              if (name)
                                  job->fileName = NamePrompt::fileNameFor(*name, extension);
                          });
        };
    }
    steps << [this, result, job, forCopy] { return writeExportFile(result, job, forCopy); };
    return StepSequence::run(steps, this);
}

ImageFileWriter::Job Pipeline::exportJob(const CaptureResult &result, const QString &folder) const
{
    ImageFileWriter::Job job;
    job.format = m_preferences.fileFormat();
    job.scale = result.scale();
    job.folder = folder;
    job.fileName = makeFileName(m_preferences, result.createdAt(), result.appName(), result.scale() > 1,
                                fileExtension(job.format));
    return job;
}

QFuture<void> Pipeline::writeExportFile(const ResultRef &result,
                                        const std::shared_ptr<ImageFileWriter::Job> &job, bool forCopy)
{
    // The image as it is now: a name prompt may have kept the save waiting.
    job->image = result->image();
    job->scale = result->scale();
    const ImageFileWriter::Job work = *job;
    QFuture<Result<ImageFileWriter::Written>> written =
        runOnWorker([work] { return ImageFileWriter::writeKeepingBytes(work); });
    const Result<ImageFileWriter::Written> interrupted =
        Error{Error::Kind::cancelled, QString(), QStringLiteral("the write was interrupted")};
    m_writes.insert(result->id(), {result, work.folder, written});
    return thenOn(written, this, interrupted,
                  [this, result, work, forCopy](const Result<ImageFileWriter::Written> &file) {
                      // Finished at the quit already.
                      if (!m_writes.remove(result->id()))
                          return;
                      if (!file)
                          return finishSave(result, work.folder, file.error());
                      if (work.format == FileFormat::png)
                          result->setSavedPng(file->bytes, work.image.cacheKey());
                      if (forCopy && work.format == FileFormat::png)
                          m_savedPng = SavedPng{result->id(), work.image.cacheKey(), work.scale, file->bytes};
                      finishSave(result, work.folder, file->path);
                  });
}

void Pipeline::finishWritesAtQuit(std::chrono::milliseconds bound)
{
    const QDeadlineTimer deadline(bound);
    for (const WriteInFlight &write : std::as_const(m_writes)) {
        while (!write.written.isFinished() && !deadline.hasExpired())
            QThread::msleep(2);
    }
    const QHash<QUuid, WriteInFlight> writes = std::exchange(m_writes, {});
    for (const WriteInFlight &write : writes) {
        // Unfinished past the bound: the worker still completes its file, which then has no history item.
        if (!write.written.isFinished()) {
            qCWarning(lcCapture) << "Quillo: quit before a capture's file was written";
            continue;
        }
        const Result<ImageFileWriter::Written> file = write.written.result();
        finishSave(write.result, write.folder,
                   file ? Result<QString>(file->path) : Result<QString>(file.error()));
    }
    // A run whose file is written has its history step next, whether the file was finished here or the quit
    // came between the two steps; a capture already in the history keeps its item.
    for (const ResultRef &result : std::as_const(m_runs)) {
        if (result->savedToExportLocation() && !result->historyID())
            addToHistory(result);
    }
}

void Pipeline::finishSave(const ResultRef &result, const QString &folder, const Result<QString> &path)
{
    if (!path) {
        qCWarning(lcCapture).noquote()
            << QStringLiteral("Quillo: could not save the capture: ") + path.error().detail;
        m_services.sounds.playAlert();
        Q_EMIT saveFailed(path.error(), folder);
        return;
    }
    const QUrl url = QUrl::fromLocalFile(*path);
    result->setFileURL(url);
    result->setSavedToExportLocation(true);
    m_services.shell.setLastCaptureFile(url);
    if (const std::optional<QUuid> historyID = result->historyID())
        m_services.history.setFileURL(*historyID, url);
}

QFuture<std::optional<QString>> Pipeline::askName(const QString &proposedName)
{
    return NamePrompt::ask(proposedName);
}

QFuture<void> Pipeline::copy(const ResultRef &result)
{
    if (const std::optional<QUrl> movie = result->videoURL()) {
        m_clipboard->writeFile(*movie);
        return done();
    }
    const ClipboardMode mode = m_preferences.clipboardMode();
    if (mode == ClipboardMode::imageOnly)
        return m_clipboard->write(m_clipboard->takeTurn(), result->image(), std::nullopt, mode,
                                  result->scale(), takeSavedPng(*result));

    // The clipboard's turn is taken now, not when the file is ready: a copy asked for while the file is
    // written comes later and must stay.
    const ClipboardWriter::Turn turn = m_clipboard->takeTurn();
    const std::optional<QByteArray> png = takeSavedPng(*result);
    auto file = std::make_shared<std::optional<QUrl>>();
    QList<StepSequence::Step> steps;
    steps << [this, result, file] {
        return thenOn(fileURL(result), this, [file](const Result<QUrl> &url) { *file = url.toOptional(); });
    };
    steps << [this, result, file, mode, turn, png] {
        return m_clipboard->write(turn, result->image(), *file, mode, result->scale(), png);
    };
    return StepSequence::run(steps, this);
}

QFuture<void> Pipeline::copyFiles(const QList<ResultRef> &results)
{
    const ClipboardWriter::Turn turn = m_clipboard->takeTurn();
    QList<QFuture<Result<QUrl>>> files;
    for (const ResultRef &result : results)
        files << fileURL(result);
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    QtFuture::whenAll(files.begin(), files.end())
        .then(this, [this, turn, promise](const QList<QFuture<Result<QUrl>>> &done) {
            QList<QUrl> urls;
            for (const QFuture<Result<QUrl>> &file : done) {
                if (const Result<QUrl> url = answerOr(file, Result<QUrl>(Error::cancelled())))
                    urls << *url;
            }
            m_clipboard->writeFiles(turn, urls);
            promise->finish();
        });
    return promise->future();
}

QFuture<void> Pipeline::writeToPasteboard(const QImage &image, const std::optional<QUrl> &fileURL,
                                          ClipboardMode mode, double scale)
{
    return m_clipboard->write(image, fileURL, mode, scale);
}

std::optional<QByteArray> Pipeline::takeSavedPng(const CaptureResult &result)
{
    const std::optional<SavedPng> saved = std::exchange(m_savedPng, std::nullopt);
    // The image may have changed since the save (an edit); then the bytes are not of it.
    if (!saved || saved->id != result.id() || saved->imageKey != result.image().cacheKey() ||
        saved->scale != result.scale())
        return std::nullopt;
    return saved->bytes;
}

QFuture<Result<QUrl>> Pipeline::fileURL(const ResultRef &result)
{
    if (const std::optional<QUrl> movie = result->videoURL())
        return QtFuture::makeReadyFuture(Result<QUrl>(*movie));
    if (const std::optional<QUrl> file = result->fileURL())
        return QtFuture::makeReadyFuture(Result<QUrl>(*file));
    if (const auto pending = m_temporaryWrites.constFind(result->id()); pending != m_temporaryWrites.cend())
        return *pending;
    return tracked(m_temporaryWrites, result->id(), writeTemporaryFile(result), this);
}

QFuture<Result<QUrl>> Pipeline::writeTemporaryFile(const ResultRef &result)
{
    const Result<QString> folder = temporaryFolder();
    if (!folder)
        return QtFuture::makeReadyFuture(Result<QUrl>(folder.error()));
    ImageFileWriter::Job job = exportJob(*result, *folder);
    job.image = result->image();
    QFuture<Result<QString>> written = runOnWorker([job] { return ImageFileWriter::write(job); });

    auto promise = std::make_shared<QPromise<Result<QUrl>>>();
    QFuture<Result<QUrl>> future = promise->future();
    promise->start();
    whenFinished(written, this, [this, result, promise](const QFuture<Result<QString>> &finished) {
        const Result<QString> path = answerOr(finished, Result<QString>(Error::cancelled()));
        if (!path)
            qCWarning(lcCapture).noquote()
                << QStringLiteral("Quillo: could not write a temporary file: ") + path.error().detail;
        else
            keepTemporaryFile(*path, result);
        if (const std::optional<QUrl> file = result->fileURL())
            promise->addResult(Result<QUrl>(*file));
        else
            promise->addResult(Result<QUrl>(path.error()));
        promise->finish();
    });
    return future;
}

void Pipeline::keepTemporaryFile(const QString &path, const ResultRef &result)
{
    // A save that finished meanwhile has given the capture its export file; that one stands for it.
    if (result && !result->fileURL())
        result->setFileURL(QUrl::fromLocalFile(path));
    m_temporaryFiles.add(path, result);
    pruneTemporaryFiles();
}

void Pipeline::pruneTemporaryFiles()
{
    QStringList offered;
    for (const QUrl &file : m_clipboard->currentFiles())
        offered << file.toLocalFile();
    m_temporaryFiles.prune(offered);
    if (m_temporaryFiles.isEmpty())
        m_pruneTimer.stop();
    else if (!m_pruneTimer.isActive())
        m_pruneTimer.start();
}

Result<QString> Pipeline::temporaryFolder()
{
    const Result<QString> folder = PrivateTempDir::prepare(m_temporaryFolderPath);
    if (!folder)
        qCWarning(lcCapture).noquote()
            << QStringLiteral("Quillo: the temporary folder cannot be used: ") + folder.error().detail;
    return folder;
}

void Pipeline::pin(const ResultRef &result)
{
    Q_EMIT pinRequested(result);
    if (const std::optional<QUuid> historyID = result->historyID())
        m_services.history.setPinned(*historyID, true);
}

void Pipeline::addToHistory(const ResultRef &result)
{
    if (m_services.history.retentionInterval() <= 0)
        return;
    m_services.history.add(result);
    result->setHistoryID(result->id());
}

QFuture<void> Pipeline::upload(const ResultRef &result)
{
    // Whether a link came back is the upload's own business (it reports it itself).
    return QFuture<void>(m_services.uploads.uploadCapture(result));
}

void Pipeline::openInEditor(const ResultRef &result)
{
    if (const std::optional<QUrl> movie = result->videoURL())
        m_services.shell.openVideoEditor(movie->toLocalFile());
    else
        Q_EMIT editorRequested(result);
}

} // namespace quillo
