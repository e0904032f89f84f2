// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "video/VideoEditorWindowController.h"

#include "capture/ClipboardWriter.h"
#include "capture/ExportFileNaming.h"
#include "capture/MovieFiling.h"
#include "core/AsyncTask.h"
#include "core/CapturePreferences.h"
#include "core/RecordingPreferences.h"
#include "core/UploadService.h"
#include "media/GifEncoder.h"
#include "media/MediaFolder.h"
#include "media/MoviePlayer.h"
#include "media/MovieTrimmer.h"
#include "platform/FileSharing.h"
#include "ui/StyledButton.h"
#include "ui/ToastCenter.h"
#include "video/GifStage.h"
#include "video/VideoAnnotationDocument.h"
#include "video/VideoAnnotationExporter.h"
#include "video/VideoAnnotationOverlay.h"
#include "video/VideoAnnotationTimeline.h"
#include "video/VideoAnnotationTools.h"
#include "video/VideoEditorWindow.h"
#include "video/VideoExportPlan.h"
#include "video/VideoPlayerView.h"

#include <QDateTime>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QPromise>
#include <QUrl>

#include <cmath>

namespace quillo {

namespace {

constexpr quint32 redactionGrey = 0x8E8E93;

template <typename T> QFuture<T> ready(T value)
{
    return QtFuture::makeReadyFuture(std::move(value));
}

QFuture<void> done()
{
    return QtFuture::makeReadyFuture();
}

} // namespace

VideoEditorWindowController::VideoEditorWindowController(const QString &path, const Needs &needs)
    : m_path(path), m_needs(needs), m_isGIF(isGIFFile(path)), m_toast(new ToastCenter(needs.scheduler, this))
{
    QWidget *stage = nullptr;
    if (m_isGIF) {
        auto *gif = new GifStage(path);
        auto decoded = [this, gif] {
            finishOpening(gif->failure().isEmpty() ? std::nullopt : std::optional<QString>(gif->failure()));
        };
        // A file refused at once may be answered before the stage is handed over.
        if (gif->isDecoded())
            QMetaObject::invokeMethod(this, decoded, Qt::QueuedConnection);
        else
            connect(gif, &GifStage::decoded, this, decoded);
        stage = gif;
    } else {
        m_player = new MoviePlayer(needs.audio, this);
        m_document = new VideoAnnotationDocument(needs.editorSettings, needs.pointScale, this);
        m_playerView = new VideoPlayerView(*m_player);
        stage = m_playerView;
    }
    m_window = new VideoEditorWindow(m_isGIF, *m_toast, m_document, stage);
    m_window->setWindowTitle(QFileInfo(path).fileName());
    // Last among the window's children: its widgets, which read the player, go first.
    setParent(m_window);
    connectWindow();
    followUploads();
    updateActions();
    if (m_player) {
        makeAnnotationControls();
        configurePlayer();
    }
}

void VideoEditorWindowController::makeAnnotationControls()
{
    m_overlay = new VideoAnnotationOverlay(*m_document, m_playerView, m_player);
    m_tools = new VideoAnnotationTools(*m_document, m_needs.editor);
    m_timeline = new VideoAnnotationTimeline(*m_document);
    m_window->addAnnotationControls(m_tools, m_timeline);
    // An edit on the stage holds the movie still.
    connect(m_overlay, &VideoAnnotationOverlay::editBegan, m_player, &MoviePlayer::pause);
    connect(m_overlay, &VideoAnnotationOverlay::togglePlayRequested, this,
            &VideoEditorWindowController::togglePlay);
    connect(m_timeline, &VideoAnnotationTimeline::togglePlayRequested, this,
            &VideoEditorWindowController::togglePlay);
    connect(m_timeline, &VideoAnnotationTimeline::seekRequested, this, &VideoEditorWindowController::seek);
    // The stage has the keys from the start, so tool letters work before the first click, and keeps them
    // after a click on the window's controls.
    m_overlay->setFocus(Qt::OtherFocusReason);
    m_window->keepKeysOn(m_overlay);
    showRedactProgress();
}

VideoEditorWindowController::~VideoEditorWindowController()
{
    // The process waits for its workers before it ends: an export still running would hold a quit for as
    // long as it takes. Stopped, it leaves no partial file; the movie it was made from stays.
    m_stopGIF->store(true);
    if (m_export)
        m_export->progress->cancelled = true;
}

bool VideoEditorWindowController::isGIFFile(const QString &path)
{
    return QFileInfo(path).suffix().compare(u"gif", Qt::CaseInsensitive) == 0;
}

void VideoEditorWindowController::followUploads()
{
    if (UploadService *uploads = m_needs.uploads ? m_needs.uploads() : nullptr)
        connect(uploads, &Service::availabilityChanged, this, &VideoEditorWindowController::updateActions);
}

void VideoEditorWindowController::updateActions()
{
    using Action = VideoEditorWindow::Action;
    const bool opened = m_opening == Opening::opened;
    UploadService *uploads = m_needs.uploads ? m_needs.uploads() : nullptr;
    for (Action action : {Action::trim, Action::copy, Action::exportGIF, Action::save}) {
        if (StyledButton *button = m_window->button(action))
            button->setEnabled(opened);
    }
    m_window->button(Action::upload)->setEnabled(opened && uploads && uploads->isAvailable());
    // Nothing to draw on once the movie is found to have no picture that can be shown.
    if (m_tools)
        m_tools->setEnabled(m_opening == Opening::pending || (opened && m_player->hasPicture()));
    showRedactProgress();
}

void VideoEditorWindowController::finishOpening(const std::optional<QString> &failure)
{
    m_opening = failure ? Opening::failed : Opening::opened;
    if (failure)
        m_toast->show(*failure);
    updateActions();
    emit openingFinished();
}

void VideoEditorWindowController::connectWindow()
{
    using Action = VideoEditorWindow::Action;
    connect(m_window, &VideoEditorWindow::actionTriggered, this, [this](Action action) {
        switch (action) {
        case Action::trim:
            trim();
            break;
        case Action::redact:
            redact();
            break;
        case Action::reveal:
            reveal();
            break;
        case Action::upload:
            upload();
            break;
        case Action::copy:
            copy();
            break;
        case Action::exportGIF:
            exportGIF();
            break;
        case Action::save:
            save();
            break;
        }
    });
    connect(m_window, &VideoEditorWindow::togglePlayRequested, this,
            &VideoEditorWindowController::togglePlay);
    connect(m_window, &VideoEditorWindow::closing, this, &VideoEditorWindowController::closeSteps);
    connect(m_window, &VideoEditorWindow::exportCancelRequested, this,
            &VideoEditorWindowController::cancelExport);
}

void VideoEditorWindowController::configurePlayer()
{
    // A damaged or hostile file can keep its reader busy for long: the window stays responsive meanwhile.
    m_player->openInBackground(m_path).then(this,
                                            [this](const Result<void> &opened) { playerOpened(opened); });
}

void VideoEditorWindowController::playerOpened(const Result<void> &opened)
{
    if (!opened) {
        const QString failure = tr("Couldn't play the movie: %1").arg(opened.error().userText);
        m_playerView->setMessage(failure);
        finishOpening(failure);
        return;
    }
    if (!m_player->hasPicture())
        m_playerView->setMessage(tr("This movie has sound only."));
    const QSize size = m_player->frameSize();
    m_document->configure(size.width(), size.height(), m_player->duration());
    if (m_player->hasPicture())
        m_document->setFrameRate(VideoExportPlan::frameRate(m_player->frameRate()));
    connect(m_playerView, &VideoPlayerView::togglePlayRequested, this,
            &VideoEditorWindowController::togglePlay);
    connect(m_playerView, &VideoPlayerView::seekRequested, this, &VideoEditorWindowController::seek);
    connect(m_playerView, &VideoPlayerView::trimChanged, this, [this] {
        const std::optional<Range> kept = trimRange();
        m_player->setPlaybackEnd(kept ? kept->second : m_player->duration());
        m_timeline->setKeptRange(kept);
    });
    connect(m_player, &MoviePlayer::readFailed, this,
            [this](const QString &message) { m_toast->show(message); });
    // Both clocks go where the picture stands; annotations drawn now belong to the frame shown.
    connect(m_player, &MoviePlayer::pictureEnds, this, [this](double seconds) {
        m_document->setTime(seconds);
        m_playerView->setNotice(tr("The movie's picture ends at %1: the file is cut short.")
                                    .arg(VideoAnnotationTimeline::timeText(seconds)));
    });
    connect(m_document, &VideoAnnotationDocument::redactProgressChanged, this,
            &VideoEditorWindowController::showRedactProgress);
    connect(m_document, &VideoAnnotationDocument::durationChanged, this,
            &VideoEditorWindowController::showRedactProgress);
    // The playhead of the document follows the player's clock while the window is open.
    m_timeObserver.setInterval(1000 / 30);
    connect(&m_timeObserver, &QTimer::timeout, this, [this] {
        m_document->setTime(m_player->position());
        m_document->setIsPlaying(m_player->isPlaying());
    });
    m_timeObserver.start();
    finishOpening(std::nullopt);
}

void VideoEditorWindowController::togglePlay()
{
    if (!m_player)
        return;
    if (m_player->isPlaying()) {
        m_player->pause();
    } else {
        // Playing stays inside the kept range: at its end it starts again from its start.
        const std::optional<Range> kept = trimRange();
        const double end = kept ? kept->second : m_document->duration();
        if (m_document->duration() > 0 && m_player->position() >= end - endSlack)
            seek(kept ? kept->first : 0);
        m_player->play();
    }
    m_document->setIsPlaying(m_player->isPlaying());
}

void VideoEditorWindowController::seek(double seconds)
{
    if (!m_player)
        return;
    m_document->setTime(seconds);
    m_player->seek(seconds);
}

void VideoEditorWindowController::trim()
{
    if (m_opening != Opening::opened)
        return;
    if (m_playerView)
        m_playerView->beginTrimming();
}

std::optional<VideoEditorWindowController::Range> VideoEditorWindowController::trimRange() const
{
    if (!m_playerView)
        return std::nullopt;
    return m_playerView->trimRange();
}

void VideoEditorWindowController::closeSteps()
{
    // Nobody is left to use the export: it stops, and its partial file goes.
    cancelExport();
    commitTyping();
    if (m_player)
        m_player->pause();
    m_timeObserver.stop();
}

void VideoEditorWindowController::commitTyping()
{
    // A text still being typed belongs to the movie the user asked for.
    if (m_overlay)
        m_overlay->finishTextEditing();
}

bool VideoEditorWindowController::hasAnnotations() const
{
    return m_document && !m_document->annotations().isEmpty();
}

QString VideoEditorWindowController::exportName(const QString &extension) const
{
    return makeFileName(m_needs.capture, QDateTime::currentDateTime(), QStringLiteral("Recording"), false,
                        extension);
}

QFuture<std::optional<QString>> VideoEditorWindowController::renderedFile()
{
    commitTyping();
    const std::optional<Range> range = trimRange();
    const double duration = m_player ? m_player->duration() : 0;
    // A trim that keeps everything is no trim.
    const bool trimmed = range && !(range->first <= 0 && std::abs(range->second - duration) < endSlack);
    if (!hasAnnotations() && !trimmed)
        return ready(std::optional<QString>(m_path));
    const QList<VideoAnnotation> annotations =
        m_document ? m_document->annotations() : QList<VideoAnnotation>();
    const bool running = m_export && !m_export->file.isFinished();
    if (m_export && m_export->annotations == annotations && m_export->range == range) {
        const std::optional<QString> written =
            running ? std::nullopt : answerOr(m_export->file, std::optional<QString>());
        if (running || (written && QFileInfo::exists(*written)))
            return shareExport();
    }
    if (running) {
        m_toast->show(tr("Another export is running. Cancel it or wait until it ends."));
        return ready(std::optional<QString>());
    }
    m_export = Export{annotations, range, std::make_shared<ExportProgress>(), {}};
    m_export->file = startRender(range);
    followExport();
    return shareExport();
}

QFuture<std::optional<QString>> VideoEditorWindowController::startRender(const std::optional<Range> &range)
{
    if (hasAnnotations()) {
        std::optional<VideoAnnotationExporter::TimeRange> span;
        if (range)
            span = VideoAnnotationExporter::TimeRange{range->first, range->second - range->first};
        // The export decodes the movie with a decoder of its own: the paused player's pictures would only
        // sit beside its codecs' until the user plays or seeks again. The stage keeps showing the frame.
        if (m_player)
            m_player->releasePictures();
        return VideoAnnotationExporter::exportMovie(m_path, span, *m_document, m_needs.mediaFolder,
                                                    m_export->progress)
            .then(this, [this](const Result<QString> &exported) -> std::optional<QString> {
                // A stage resized meanwhile gets its picture at its size again.
                if (m_player)
                    m_player->restoreView();
                if (!exported) {
                    if (exported.error().kind == Error::Kind::cancelled)
                        m_toast->show(tr("Export cancelled"));
                    else
                        m_toast->show(tr("Export failed: %1").arg(exported.error().userText));
                    return std::nullopt;
                }
                return *exported;
            });
    }
    const QFileInfo info(m_path);
    const Result<QString> output =
        MediaFolder::reserve(m_needs.mediaFolder, info.completeBaseName() + QStringLiteral(" trimmed.") +
                                                      MovieTrimmer::containerOf(m_path));
    if (!output) {
        m_toast->show(tr("Trim failed: %1").arg(output.error().userText));
        return ready(std::optional<QString>());
    }
    return MovieTrimmer::copyRangeAsync(m_path, range->first, range->second, *output)
        .then(this, [this, file = *output](const Result<void> &copied) -> std::optional<QString> {
            if (!copied) {
                m_toast->show(tr("Trim failed: %1").arg(copied.error().userText));
                return std::nullopt;
            }
            return file;
        });
}

// A future of its own for each caller: a future takes one continuation, and several actions may wait on
// the one export.
QFuture<std::optional<QString>> VideoEditorWindowController::shareExport()
{
    auto promise = std::make_shared<QPromise<std::optional<QString>>>();
    QFuture<std::optional<QString>> shared = promise->future();
    promise->start();
    whenFinished(m_export->file, this, [promise](const QFuture<std::optional<QString>> &done) {
        promise->addResult(answerOr(done, std::optional<QString>()));
        promise->finish();
    });
    return shared;
}

void VideoEditorWindowController::followExport()
{
    auto show = [this] {
        const bool running = m_export && !m_export->file.isFinished();
        m_window->setExportProgress(running ? std::optional<double>(m_export->progress->fraction())
                                            : std::nullopt);
        if (!running)
            m_exportObserver.stop();
    };
    if (!m_exportObserver.isActive()) {
        m_exportObserver.setInterval(100);
        m_exportObserver.disconnect(this);
        connect(&m_exportObserver, &QTimer::timeout, this, show);
        m_exportObserver.start();
    }
    show();
}

const ExportProgress *VideoEditorWindowController::exportProgress() const
{
    return m_export && !m_export->file.isFinished() ? m_export->progress.get() : nullptr;
}

void VideoEditorWindowController::cancelExport()
{
    if (m_export && !m_export->file.isFinished())
        m_export->progress->cancelled = true;
}

void VideoEditorWindowController::discardIntermediate(const QString &file)
{
    // The export kept for reuse stays until the media folder is cleaned at the next start.
    const std::optional<QString> kept = m_export && m_export->file.isFinished()
                                            ? answerOr(m_export->file, std::optional<QString>())
                                            : std::nullopt;
    if (QFileInfo(file).absoluteFilePath() != QFileInfo(m_path).absoluteFilePath() && file != kept)
        QFile::remove(file);
}

QFuture<void> VideoEditorWindowController::save()
{
    if (m_opening != Opening::opened)
        return done();
    commitTyping();
    if (hasAnnotations())
        m_toast->show(tr("Exporting…"));
    return renderedFile()
        .then(this,
              [this](const std::optional<QString> &file) -> QFuture<void> {
                  if (!file)
                      return done();
                  return MovieFiling::placeAsync(*file, m_needs.capture.exportLocation(),
                                                 exportName(QFileInfo(*file).suffix()),
                                                 MovieFiling::Mode::copy)
                      .then(this, [this](const Result<QString> &saved) {
                          m_toast->show(saved ? tr("Saved %1").arg(QFileInfo(*saved).fileName())
                                              : tr("Save failed"));
                      });
              })
        .unwrap();
}

QFuture<void> VideoEditorWindowController::copy()
{
    if (m_opening != Opening::opened)
        return done();
    commitTyping();
    QFuture<std::optional<QString>> file = ready(std::optional<QString>(m_path));
    if (hasAnnotations()) {
        m_toast->show(tr("Exporting…"));
        file = renderedFile();
    }
    return file.then(this, [this](const std::optional<QString> &movie) {
        if (!movie)
            return;
        m_needs.clipboard.writeFile(QUrl::fromLocalFile(*movie));
        m_toast->show(tr("Copied"));
    });
}

QFuture<void> VideoEditorWindowController::upload()
{
    if (m_opening != Opening::opened)
        return done();
    UploadService *uploads = m_needs.uploads ? m_needs.uploads() : nullptr;
    if (!uploads || !uploads->isAvailable())
        return done();
    if (hasAnnotations())
        m_toast->show(tr("Exporting…"));
    return renderedFile().then(
        this, [uploads = QPointer<UploadService>(uploads)](const std::optional<QString> &file) {
            if (file && uploads)
                uploads->uploadAndCopyLink(*file, std::nullopt);
        });
}

QFuture<void> VideoEditorWindowController::exportGIF()
{
    if (m_opening != Opening::opened)
        return done();
    commitTyping();
    m_toast->show(tr("Encoding GIF…"));
    std::optional<std::pair<double, double>> span;
    QFuture<std::optional<QString>> source = ready(std::optional<QString>(m_path));
    if (hasAnnotations()) {
        // The export applies the trim.
        source = renderedFile();
    } else if (const std::optional<Range> range = trimRange()) {
        span = std::pair{range->first, range->second - range->first};
    }
    return source
        .then(this,
              [this, span](const std::optional<QString> &movie) -> QFuture<void> {
                  if (!movie)
                      return done();
                  GifEncoder::Request request{*movie, int(m_needs.recording.gifFPS()),
                                              int(m_needs.recording.gifMaxWidth()), span,
                                              m_needs.mediaFolder};
                  return GifEncoder::encodeAsync(request, m_stopGIF)
                      .then(this,
                            [this, movie = *movie](const Result<QString> &gif) -> QFuture<void> {
                                if (!gif) {
                                    m_toast->show(tr("GIF export failed"));
                                    discardIntermediate(movie);
                                    return done();
                                }
                                return MovieFiling::placeAsync(*gif, m_needs.capture.exportLocation(),
                                                               exportName(QStringLiteral("gif")),
                                                               MovieFiling::Mode::move)
                                    .then(this, [this, movie](const Result<QString> &saved) {
                                        // A GIF that cannot be moved stays in the media folder.
                                        m_toast->show(saved ? tr("Saved %1").arg(QFileInfo(*saved).fileName())
                                                            : tr("Save failed"));
                                        discardIntermediate(movie);
                                    });
                            })
                      .unwrap();
              })
        .unwrap();
}

void VideoEditorWindowController::reveal()
{
    if (m_needs.sharing)
        m_needs.sharing->showInFiles(m_path);
    else
        QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(m_path).absolutePath()));
}

QFuture<void> VideoEditorWindowController::redact()
{
    if (m_opening != Opening::opened || !m_player->hasPicture() || !m_document ||
        m_document->redactProgress() || m_document->duration() <= 0)
        return done();
    commitTyping();
    m_player->pause();
    m_document->setRedactProgress(0.0);
    const double duration = m_document->duration();
    QFuture<QList<VideoRedactor::Hit>> scan =
        m_needs.detector ? VideoRedactor::scan(m_path, *m_document, duration, 1.0, m_needs.detector)
                         : VideoRedactor::scan(m_path, *m_document, duration, 1.0, m_needs.text);
    return scan.then(this, [this](const QList<VideoRedactor::Hit> &hits) {
        m_document->setRedactProgress(std::nullopt);
        if (hits.isEmpty()) {
            m_toast->show(
                tr("No secrets found. Redaction can miss things; play it through before you share."));
            return;
        }
        const QList<VideoAnnotation> previous = m_document->annotations();
        const QList<VideoAnnotation> next =
            previous +
            appendRedactionAnnotations(hits, m_document->size().width(), m_document->size().height());
        if (next != previous)
            m_document->commit(next, tr("Redact"), previous);
        m_toast->show(redactedMessage(hits.size()));
    });
}

QString VideoEditorWindowController::redactedMessage(qsizetype count)
{
    return tr("Redacted %1 item%2. Play it through before you share (Ctrl+Z to undo).")
        .arg(count)
        .arg(count == 1 ? QString() : QStringLiteral("s"));
}

QList<VideoAnnotation>
VideoEditorWindowController::appendRedactionAnnotations(const QList<VideoRedactor::Hit> &hits, double width,
                                                        double height)
{
    QList<VideoAnnotation> patches;
    for (const VideoRedactor::Hit &hit : hits) {
        const QRectF box(width * hit.box.x(), height * hit.box.y(), width * hit.box.width(),
                         height * hit.box.height());
        const QRectF grown = box.adjusted(-3, -2, 3, 2);
        Annotation shape;
        shape.tool = Tool::pixelate;
        shape.start = grown.topLeft();
        shape.end = grown.bottomRight();
        shape.color = redactionGrey;
        shape.stroke = StrokeSize::m;
        shape.arrowStyle = ArrowStyle::standard;
        shape.textPreset = TextPreset::bold;
        shape.blurMode = BlurMode::smooth;
        shape.zoom = 2;
        shape.lensShape = LensShape::circle;
        patches.append(VideoAnnotation{shape, hit.start, hit.end});
    }
    return patches;
}

void VideoEditorWindowController::showRedactProgress()
{
    StyledButton *button = m_window->button(VideoEditorWindow::Action::redact);
    if (!button)
        return;
    const std::optional<double> progress = m_document->redactProgress();
    // Nothing to scan before the movie's length is known (or a movie without pictures).
    button->setEnabled(m_opening == Opening::opened && m_player->hasPicture() && !progress &&
                       m_document->duration() > 0);
    m_window->setRedactProgress(progress);
}

} // namespace quillo
