// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "annotation/EditorSettings.h"
#include "core/Error.h"
#include "video/ExportProgress.h"
#include "video/VideoAnnotation.h"
#include "video/VideoRedactor.h"

#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace quillo {

class AudioOutputBackend;
class UploadService;

class CapturePreferences;
class EditorPreferences;
class ClipboardWriter;
class FileSharing;
class MoviePlayer;
class RecordingPreferences;
class Scheduler;
class TextPreferences;
class ToastCenter;
class VideoAnnotationDocument;
class VideoAnnotationOverlay;
class VideoAnnotationTimeline;
class VideoAnnotationTools;
class VideoEditorWindow;
class VideoPlayerView;

// One video editor window for one file: a movie is played, trimmed, redacted, saved, copied or turned into
// a GIF; a GIF file is shown animated. The controller makes its window and lives as the window's child, so
// closing the window (deleted on close) frees both. Its actions hold it through the window: once the window
// is gone their continuations do nothing. Main thread only.
class VideoEditorWindowController : public QObject
{
    Q_OBJECT

public:
    using Range = std::pair<double, double>; // start, end in seconds

    struct Needs
    {
        Scheduler &scheduler;
        const CapturePreferences &capture;     // export folder and file names
        const RecordingPreferences &recording; // GIF rate and width
        const TextPreferences &text;           // what Redact looks for
        EditorSettings editorSettings;
        double pointScale = 2;
        FileSharing *sharing = nullptr; // null: Show in Files opens the folder
        ClipboardWriter &clipboard;
        QString mediaFolder;                   // the private folder for trimmed copies, exports and GIFs
        VideoRedactor::Detector detector = {}; // empty: the detection the settings ask for
        std::function<UploadService *()> uploads = {}; // empty or null: Upload stays disabled
        const EditorPreferences *editor = nullptr;     // colour names and favourite inks; null: none
        AudioOutputBackend *audio = nullptr;           // null: movies play silently
    };

    // A play press this close to the end starts over.
    static constexpr double endSlack = 0.05;

    VideoEditorWindowController(const QString &path, const Needs &needs);
    ~VideoEditorWindowController() override;

    // GIF mode: the extension "gif" in any case.
    static bool isGIFFile(const QString &path);

    // The file is read off the interface thread: until it is, and for good when it cannot be, every action
    // but Show in Files is disabled and the stage says why.
    enum class Opening { pending, opened, failed };
    Opening opening() const { return m_opening; }

    const QString &path() const { return m_path; }
    VideoEditorWindow *window() const { return m_window; }
    // Null in GIF mode.
    MoviePlayer *player() const { return m_player; }
    VideoAnnotationDocument *annotations() const { return m_document; }
    VideoPlayerView *playerView() const { return m_playerView; }
    // Null in GIF mode.
    VideoAnnotationOverlay *overlay() const { return m_overlay; }
    VideoAnnotationTimeline *timeline() const { return m_timeline; }
    VideoAnnotationTools *tools() const { return m_tools; }
    ToastCenter &toast() const { return *m_toast; }

    void togglePlay();
    void seek(double seconds);
    void trim();
    // The kept range; none when nothing is trimmed.
    std::optional<Range> trimRange() const;

    QFuture<void> save();
    QFuture<void> copy();
    QFuture<void> exportGIF();
    // Sends the edited movie; the upload service shows its own progress, link and failure.
    QFuture<void> upload();
    void reveal();
    QFuture<void> redact();
    // The movie as edited: the opened file, a copy of the trimmed span, or the annotated export; none after
    // a failure or a cancel (its toast has been shown). One export runs at a time: the same edit asked for
    // again shares the running export, or reuses its file once written; another edit waits its turn.
    QFuture<std::optional<QString>> renderedFile();
    // The running export's progress, frame by frame; null while none runs.
    const ExportProgress *exportProgress() const;
    // Stops the running export; its partial file is removed.
    void cancelExport();
    // Removes a file renderedFile made; never the opened file.
    void discardIntermediate(const QString &file);

    // Pixelate patches over the hits, in stage points of a width x height picture, 3 points wider on the left
    // and right and 2 taller at the top and bottom.
    static QList<VideoAnnotation> appendRedactionAnnotations(const QList<VideoRedactor::Hit> &hits,
                                                             double width, double height);
    static QString redactedMessage(qsizetype count);

signals:
    void openingFinished();

private:
    void configurePlayer();
    void playerOpened(const Result<void> &opened);
    void finishOpening(const std::optional<QString> &failure);
    void updateActions();
    void connectWindow();
    void followUploads();
    void makeAnnotationControls();
    void closeSteps();
    void commitTyping();
    void showRedactProgress();
    bool hasAnnotations() const;
    QString exportName(const QString &extension) const;
    QFuture<std::optional<QString>> startRender(const std::optional<Range> &range);
    QFuture<std::optional<QString>> shareExport();
    void followExport();

    // The last export: what it was made of, its progress, and its file once written.
    struct Export
    {
        QList<VideoAnnotation> annotations;
        std::optional<Range> range;
        std::shared_ptr<ExportProgress> progress;
        QFuture<std::optional<QString>> file;
    };

    QString m_path;
    Needs m_needs;
    bool m_isGIF;
    ToastCenter *m_toast;
    MoviePlayer *m_player = nullptr;
    VideoAnnotationDocument *m_document = nullptr;
    VideoPlayerView *m_playerView = nullptr;
    VideoAnnotationOverlay *m_overlay = nullptr;
    VideoAnnotationTimeline *m_timeline = nullptr;
    VideoAnnotationTools *m_tools = nullptr;
    VideoEditorWindow *m_window = nullptr;
    QTimer m_timeObserver;
    std::optional<Export> m_export;
    QTimer m_exportObserver;
    // Set when the editor goes (a quit): a GIF still encoding stops and leaves nothing.
    std::shared_ptr<std::atomic_bool> m_stopGIF = std::make_shared<std::atomic_bool>(false);
    Opening m_opening = Opening::pending;
};

} // namespace quillo
