// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/ActiveIconButton.h"
#include "media/HostileMovies.h"
#include "media/MovieFixture.h"
#include "media/MovieFrameReader.h"
#include "media/MoviePlayer.h"
#include "support/FakeUploadService.h"
#include "support/WaitUntil.h"
#include "ui/StyledButton.h"
#include "video/PlayerControlsBar.h"
#include "video/TrimBar.h"
#include "video/TrimShade.h"
#include "video/VideoAnnotationDocument.h"
#include "video/VideoAnnotationTimeline.h"
#include "video/VideoAnnotationTools.h"
#include "video/VideoEditorFixture.h"
#include "video/VideoEditorWindow.h"
#include "video/VideoEditors.h"
#include "video/VideoPlayerView.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QLabel>
#include <QLayout>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillo {
namespace {

using test::MovieFixture;
using test::VideoEditorFixture;
using test::waitUntil;
using Action = VideoEditorWindow::Action;

template <typename T> bool finish(QFuture<T> future)
{
    return waitUntil([&] { return future.isFinished(); }, 60000);
}

class VideoEditorFileActionsTest : public ::testing::Test
{
protected:
    VideoEditorWindowController *openGreys()
    {
        VideoEditorWindowController *editor = fixture.open(fixture.greysMovie());
        editor->window()->show();
        EXPECT_TRUE(waitUntil([&] { return editor->player()->seeksPending() == 0; }));
        return editor;
    }
    // A trim as the trim bar reports it once the user accepts it (dragging is the window test's).
    static void trimTo(VideoEditorWindowController &editor, double start, double end)
    {
        VideoPlayerView &view = *editor.playerView();
        view.beginTrimming();
        emit view.trimBar()->accepted(start, end);
        ASSERT_TRUE(editor.trimRange());
    }
    static int firstIndex(const QString &movie)
    {
        auto reader = MovieFrameReader::open(movie);
        if (!reader)
            return -1;
        auto frame = (*reader)->frame(0);
        return frame ? MovieFixture::indexOf(frame->image) : -1;
    }

    VideoEditorFixture fixture;
};

TEST_F(VideoEditorFileActionsTest, SaveCopiesTheUntouchedMovieUnderAFreeName)
{
    VideoEditorWindowController *editor = openGreys();
    ASSERT_TRUE(finish(editor->save()));
    ASSERT_TRUE(finish(editor->save()));
    const QStringList saved = fixture.exported();
    ASSERT_EQ(saved.size(), 2);
    EXPECT_TRUE(QFile::exists(fixture.greysMovie()));
    for (const QString &name : saved) {
        EXPECT_TRUE(name.endsWith(".mp4"));
        EXPECT_EQ(QFileInfo(fixture.exportFolder() + "/" + name).size(),
                  QFileInfo(fixture.greysMovie()).size());
    }
    EXPECT_NE(saved[0], saved[1]);
    ASSERT_EQ(fixture.toasts.size(), 2);
    for (const QString &toast : fixture.toasts)
        EXPECT_TRUE(toast.startsWith("Saved ") && saved.contains(toast.mid(6))) << toast.toStdString();
}

TEST_F(VideoEditorFileActionsTest, SaveOfATrimKeepsTheSpanFromItsExactFrame)
{
    VideoEditorWindowController *editor = openGreys();
    trimTo(*editor, 1.0, 2.0);
    ASSERT_TRUE(finish(editor->save()));
    ASSERT_EQ(fixture.exported().size(), 1);
    const QString saved = fixture.exportFolder() + "/" + fixture.exported()[0];
    EXPECT_EQ(firstIndex(saved), 10);
    auto reader = MovieFrameReader::open(saved);
    ASSERT_TRUE(reader);
    EXPECT_NEAR((*reader)->duration(), 1.0, 0.11);
    // The trimmed copy stays in the media folder; the opened file is untouched.
    EXPECT_EQ(QDir(fixture.mediaFolder()).entryList({"greys trimmed*"}, QDir::Files).size(), 1);
}

TEST_F(VideoEditorFileActionsTest, AnAcceptedTrimDimsTheCutPartsOfTheTimelineAndTheScrubber)
{
    VideoEditorWindowController *editor = openGreys();
    TrimShade *timeline = editor->timeline()->trimShade();
    TrimShade *scrubber = editor->playerView()->controls()->trimShade();
    EXPECT_TRUE(timeline->cutParts().isEmpty());
    EXPECT_TRUE(scrubber->cutParts().isEmpty());
    trimTo(*editor, 1.0, 2.0);
    for (TrimShade *shade : {timeline, scrubber}) {
        ASSERT_FALSE(shade->rect().isEmpty());
        const QList<QRectF> cut = shade->cutParts();
        ASSERT_EQ(cut.size(), 2);
        // A third of the track before the kept second, a third after it.
        EXPECT_NEAR(cut[0].width(), shade->width() / 3.0, 1);
        EXPECT_NEAR(cut[1].left(), shade->width() * 2 / 3.0, 1);
        EXPECT_NEAR(cut[1].right(), shade->width(), 1);
    }
    // The whole movie kept again: nothing dimmed.
    editor->playerView()->beginTrimming();
    emit editor->playerView()->trimBar()->accepted(0, 3.0);
    ASSERT_FALSE(editor->trimRange());
    EXPECT_TRUE(timeline->cutParts().isEmpty());
    EXPECT_TRUE(scrubber->cutParts().isEmpty());
}

TEST_F(VideoEditorFileActionsTest, SaveIntoAFolderThatCannotBeMadeFails)
{
    QFile blocker(fixture.exportFolder());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    VideoEditorWindowController *editor = openGreys();
    ASSERT_TRUE(finish(editor->save()));
    EXPECT_EQ(fixture.toasts, QStringList{"Save failed"});
}

TEST_F(VideoEditorFileActionsTest, CopyPutsTheOpenedFileOnTheClipboardEvenWhenTrimmed)
{
    VideoEditorWindowController *editor = openGreys();
    trimTo(*editor, 1.0, 2.0);
    QTest::mouseClick(editor->window()->button(Action::copy), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return fixture.toasts.contains("Copied"); }));
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(data && data->hasUrls());
    EXPECT_EQ(data->urls(), QList<QUrl>{QUrl::fromLocalFile(fixture.greysMovie())});
}

TEST_F(VideoEditorFileActionsTest, UploadSendsTheEditedMovieWhileAnUploadServiceIsSetUp)
{
    QStringList log;
    test::FakeUploadService uploads(&log);
    uploads.setAvailable(false);
    fixture.uploads = &uploads;
    VideoEditorWindowController *editor = openGreys();
    StyledButton *button = editor->window()->button(Action::upload);
    EXPECT_FALSE(button->isEnabled());
    uploads.setAvailable(true);
    ASSERT_TRUE(button->isEnabled());

    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return log.size() == 1; }));
    EXPECT_EQ(log[0], "upload " + fixture.greysMovie());

    trimTo(*editor, 1.0, 2.0);
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return log.size() == 2; }, 60000));
    const QString sent = log[1].mid(QStringLiteral("upload ").size());
    EXPECT_NE(sent, fixture.greysMovie());
    EXPECT_EQ(firstIndex(sent), 10);
}

TEST_F(VideoEditorFileActionsTest, UploadIsDisabledWithoutAnUploadService)
{
    VideoEditorWindowController *editor = openGreys();
    EXPECT_FALSE(editor->window()->button(Action::upload)->isEnabled());
}

TEST_F(VideoEditorFileActionsTest, ExportGIFMovesTheGIFIntoTheExportFolder)
{
    fixture.prefs.recording().setGifFPS(5);
    VideoEditorWindowController *editor = openGreys();
    trimTo(*editor, 1.0, 2.0);
    ASSERT_TRUE(finish(editor->exportGIF()));
    const QStringList saved = fixture.exported();
    ASSERT_EQ(saved.size(), 1);
    EXPECT_TRUE(saved[0].endsWith(".gif"));
    EXPECT_EQ(fixture.toasts, (QStringList{"Encoding GIF…", "Saved " + saved[0]}));
    QImageReader gif(fixture.exportFolder() + "/" + saved[0]);
    EXPECT_EQ(gif.imageCount(), 5); // one second at 5 frames a second
    EXPECT_TRUE(QDir(fixture.mediaFolder()).entryList({"*.gif"}, QDir::Files).isEmpty());
}

TEST_F(VideoEditorFileActionsTest, ExportGIFSaysSoWhenItCannotPlaceTheGIFAndKeepsIt)
{
    QFile blocker(fixture.exportFolder());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    fixture.prefs.recording().setGifFPS(5);
    VideoEditorWindowController *editor = openGreys();
    ASSERT_TRUE(finish(editor->exportGIF()));
    EXPECT_EQ(fixture.toasts, (QStringList{"Encoding GIF…", "Save failed"}));
    EXPECT_EQ(QDir(fixture.mediaFolder()).entryList({"*.gif"}, QDir::Files).size(), 1);
}

TEST_F(VideoEditorFileActionsTest, RedactAddsOnePatchPerHitInOneUndoStep)
{
    // A secret in the left half of every frame.
    fixture.detector = [](const QImage &) {
        return QList<SecretDetector::Match>{{QStringLiteral("Email"), QRectF(0.1, 0.2, 0.3, 0.4)}};
    };
    VideoEditorWindowController *editor = openGreys();
    VideoAnnotationDocument &document = *editor->annotations();
    QFuture<void> first = editor->redact();
    EXPECT_TRUE(document.redactProgress());
    EXPECT_FALSE(editor->window()->button(Action::redact)->isEnabled());
    // A second press while the scan runs does nothing.
    QFuture<void> second = editor->redact();
    EXPECT_TRUE(second.isFinished());
    ASSERT_TRUE(finish(first));
    EXPECT_FALSE(document.redactProgress());
    ASSERT_EQ(document.annotations().size(), 1);
    EXPECT_EQ(document.annotations()[0].shape.tool, Tool::pixelate);
    EXPECT_EQ(fixture.toasts,
              QStringList{"Redacted 1 item. Play it through before you share (Ctrl+Z to undo)."});
    document.undoStack()->undo();
    EXPECT_TRUE(document.annotations().isEmpty());
}

TEST_F(VideoEditorFileActionsTest, RedactWithNothingFoundSaysSo)
{
    fixture.detector = [](const QImage &) { return QList<SecretDetector::Match>(); };
    VideoEditorWindowController *editor = openGreys();
    ASSERT_TRUE(finish(editor->redact()));
    EXPECT_TRUE(editor->annotations()->annotations().isEmpty());
    EXPECT_EQ(fixture.toasts,
              QStringList{"No secrets found. Redaction can miss things; play it through before you share."});
}

TEST_F(VideoEditorFileActionsTest, ARedactedAndSavedMovieHasTheAddressPixelatedInEveryFrame)
{
    const QString movie = fixture.dir.filePath("mail.mp4");
    ASSERT_TRUE(MovieFixture::write(movie, {640, 160}, 10, 20, [](int) {
        QImage image(640, 160, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(28);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(QRect(20, 50, 600, 60), Qt::AlignVCenter,
                         QStringLiteral("Write to jane.doe@example.com"));
        return image;
    }));
    // The detection the settings ask for: addresses are among the default categories.
    VideoEditorWindowController *editor = fixture.open(movie);
    editor->window()->show();
    ASSERT_TRUE(finish(editor->redact()));
    ASSERT_EQ(fixture.toasts,
              QStringList{"Redacted 1 item. Play it through before you share (Ctrl+Z to undo)."});
    const VideoAnnotation patch = editor->annotations()->annotations().value(0);
    const QRect box =
        QRectF(patch.shape.start, patch.shape.end).toAlignedRect().intersected(QRect(0, 0, 640, 160));
    ASSERT_TRUE(box.width() > 100);

    ASSERT_TRUE(finish(editor->save()));
    ASSERT_EQ(fixture.toasts.mid(1, 1), QStringList{"Exporting…"});
    ASSERT_EQ(fixture.exported().size(), 1);
    auto saved = MovieFrameReader::open(fixture.exportFolder() + "/" + fixture.exported()[0]);
    ASSERT_TRUE(saved);
    EXPECT_NEAR((*saved)->duration(), 2.0, 0.11);
    // The text's black strokes are gone inside the patch in every frame.
    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE(i);
        const auto frame = (*saved)->frame((i + 0.5) / 10);
        ASSERT_TRUE(frame);
        int darkest = 255;
        for (int y = box.top(); y <= box.bottom(); ++y) {
            for (int x = box.left(); x <= box.right(); ++x)
                darkest = std::min(darkest, qGray(frame->image.pixel(x, y)));
        }
        EXPECT_GT(darkest, 60);
    }
}

// A movie is open once its first frame decodes: a file that is no movie and one whose header names samples
// past its end are both refused, and nothing can be drawn on or made of them.
TEST_F(VideoEditorFileActionsTest, AMovieThatCannotPlaySaysSoOnTheStageAndOnlyShowInFilesStays)
{
    struct Case
    {
        const char *name;
        QString path;
        const char *said;
    };
    for (const Case &c :
         {Case{"not a movie", test::HostileMovies::written(fixture.dir.filePath("notes.mp4"), "not a movie"),
               "could not be read"},
          Case{"samples past the end",
               test::HostileMovies::samplesPastTheEnd(fixture.dir.filePath("lies.mp4")), "cut short"}}) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.path.isEmpty());
        QStringList log;
        test::FakeUploadService uploads(&log);
        fixture.uploads = &uploads;
        fixture.toasts.clear();
        VideoEditorWindowController *editor = fixture.open(c.path);
        ASSERT_EQ(editor->opening(), VideoEditorWindowController::Opening::failed);
        const QString message = editor->playerView()->message();
        EXPECT_TRUE(message.contains(c.said)) << message.toStdString();
        VideoEditorWindow &window = *editor->window();
        for (Action action :
             {Action::trim, Action::redact, Action::upload, Action::copy, Action::exportGIF, Action::save}) {
            SCOPED_TRACE(int(action));
            EXPECT_FALSE(window.button(action)->isEnabled());
        }
        EXPECT_TRUE(window.button(Action::reveal)->isEnabled());
        for (const Tool tool : VideoAnnotationTools::tools()) {
            SCOPED_TRACE(int(tool));
            EXPECT_FALSE(editor->tools()->toolButton(tool)->isEnabledTo(&window));
        }
        // Nothing is written or put on the clipboard in its name.
        ASSERT_TRUE(finish(editor->save()));
        ASSERT_TRUE(finish(editor->copy()));
        ASSERT_TRUE(finish(editor->exportGIF()));
        EXPECT_TRUE(fixture.exported().isEmpty());
        EXPECT_TRUE(QDir(fixture.mediaFolder()).entryList(QDir::Files).isEmpty());
        for (const QString &toast : fixture.toasts)
            EXPECT_FALSE(toast.startsWith("Saved") || toast == "Copied") << toast.toStdString();
        EXPECT_TRUE(log.isEmpty());
        fixture.uploads = nullptr;
    }
}

// A click on the timeline past the data of a movie cut short (its index promises 12 s): the stage shows the
// last frame there is, both clocks stand at its time and the stage says where the picture ends.
TEST_F(VideoEditorFileActionsTest, AClickPastTheDataOfACutShortMovieShowsWhereItsPictureEnds)
{
    const QString cut = test::HostileMovies::cutShort(fixture.dir.filePath("cut.mp4"), 12, 30, 30, 0.5);
    ASSERT_FALSE(cut.isEmpty());
    VideoEditorWindowController *editor = fixture.open(cut);
    ASSERT_EQ(editor->opening(), VideoEditorWindowController::Opening::opened);
    editor->window()->show();
    MoviePlayer &player = *editor->player();
    VideoAnnotationTimeline &timeline = *editor->timeline();
    const QRectF track = timeline.trackRect();
    const QPointF at(track.left() + track.width() * 11.5 / 12, track.top() + 4);
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, at, timeline.mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, {});
        QApplication::sendEvent(&timeline, &event);
    }
    ASSERT_TRUE(waitUntil([&] { return player.pictureEnd().has_value(); }));
    const double end = *player.pictureEnd();
    EXPECT_LT(end, 9.0);
    EXPECT_DOUBLE_EQ(player.currentFrameTime(), end);
    EXPECT_TRUE(waitUntil([&] { return editor->annotations()->time() == end; }));
    EXPECT_DOUBLE_EQ(player.position(), end);
    const QString notice = editor->playerView()->notice();
    EXPECT_TRUE(notice.contains(VideoAnnotationTimeline::timeText(end))) << notice.toStdString();
}

TEST_F(VideoEditorFileActionsTest, TheWindowIsUpWhileTheMovieIsStillBeingRead)
{
    // A pipe's reader waits until something is written: the window must not.
    const QString path = fixture.dir.filePath("slow.mp4");
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    auto *editor = new VideoEditorWindowController(path, fixture.needs());
    fixture.windows.emplace_back(editor->window());
    EXPECT_EQ(editor->opening(), VideoEditorWindowController::Opening::pending);
    EXPECT_FALSE(editor->window()->button(Action::save)->isEnabled());
    // Each time a reader opens the pipe, it gets a few bytes that are no movie.
    std::atomic_bool stop = false;
    std::thread writer([&] {
        // A reader may close the pipe between our open and write: that is an error here, not SIGPIPE.
        sigset_t pipeSignal;
        sigemptyset(&pipeSignal);
        sigaddset(&pipeSignal, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
        const QByteArray name = QFile::encodeName(path);
        while (!stop) {
            const int fd = ::open(name.constData(), O_WRONLY | O_NONBLOCK);
            if (fd < 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                continue;
            }
            [[maybe_unused]] const ssize_t written = ::write(fd, "not a movie", 11);
            ::close(fd);
        }
    });
    const bool failed =
        waitUntil([&] { return editor->opening() == VideoEditorWindowController::Opening::failed; });
    stop = true;
    writer.join();
    EXPECT_TRUE(failed);
}

TEST_F(VideoEditorFileActionsTest, AGifOverTheImageLimitIsRefusedWithAMessage)
{
    // A GIF of one pixel on a 30000 x 30000 screen: far past what an image may be.
    const QString path = fixture.dir.filePath("huge.gif");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray("\x47\x49\x46\x38\x39\x61\x30\x75\x30\x75\x80\x00\x00\xff\xff\xff\x00\x00\x00\x2c"
                          "\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00\x3b",
                          35));
    file.close();
    VideoEditorWindowController *editor = fixture.open(path);
    EXPECT_EQ(editor->opening(), VideoEditorWindowController::Opening::failed);
    EXPECT_FALSE(editor->window()->button(Action::copy)->isEnabled());
    ASSERT_FALSE(fixture.toasts.isEmpty());
    EXPECT_TRUE(fixture.toasts.last().contains("too large")) << fixture.toasts.last().toStdString();
}

// A box over the whole movie: any edit makes Save, Copy and Upload export.
void annotate(VideoEditorWindowController &editor)
{
    VideoAnnotationDocument &doc = *editor.annotations();
    VideoAnnotation box;
    box.shape.tool = Tool::rect;
    box.shape.start = {20, 20};
    box.shape.end = {80, 60};
    box.end = doc.duration();
    doc.add(box);
}

QStringList mediaMovies(const VideoEditorFixture &fixture)
{
    return QDir(fixture.mediaFolder()).entryList({"*.mp4"}, QDir::Files);
}

TEST_F(VideoEditorFileActionsTest, OneExportServesSaveCopyAndUploadUntilTheEditChanges)
{
    QStringList log;
    test::FakeUploadService uploads(&log);
    fixture.uploads = &uploads;
    VideoEditorWindowController *editor = openGreys();
    annotate(*editor);
    // Two Saves asked for together share the one export and still give two files.
    QFuture<void> first = editor->save();
    QFuture<void> second = editor->save();
    ASSERT_TRUE(finish(first));
    ASSERT_TRUE(finish(second));
    EXPECT_EQ(fixture.exported().size(), 2);
    ASSERT_EQ(mediaMovies(fixture).size(), 1);
    const QString exported = fixture.mediaFolder() + "/" + mediaMovies(fixture).first();
    ASSERT_TRUE(finish(editor->copy()));
    EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->urls(), QList<QUrl>{QUrl::fromLocalFile(exported)});
    ASSERT_TRUE(finish(editor->upload()));
    EXPECT_EQ(log, QStringList{"upload " + exported});
    EXPECT_EQ(mediaMovies(fixture).size(), 1);
    // Another edit is another movie.
    annotate(*editor);
    ASSERT_TRUE(finish(editor->save()));
    EXPECT_EQ(mediaMovies(fixture).size(), 2);
    fixture.uploads = nullptr;
}

TEST_F(VideoEditorFileActionsTest, ALongExportShowsItsProgressCanBeCancelledAndRefusesASecondOne)
{
    const QString movie = fixture.dir.filePath("long.mp4");
    ASSERT_TRUE(MovieFixture::write(movie, QSize(320, 180), 10, 300,
                                    [](int i) { return MovieFixture::greyFrame(QSize(320, 180), i); }));
    VideoEditorWindowController *editor = fixture.open(movie);
    VideoEditorWindow &window = *editor->window();
    window.show();
    annotate(*editor);
    QFuture<void> saving = editor->save();
    ASSERT_TRUE(
        waitUntil([&] { return editor->exportProgress() && editor->exportProgress()->framesWritten > 0; }));
    ASSERT_TRUE(waitUntil([&] { return window.exportProgressLabel()->text() != "Exporting 0%"; }));
    EXPECT_TRUE(window.exportProgressLabel()->isVisible());
    EXPECT_TRUE(window.exportProgressLabel()->text().startsWith("Exporting "));
    // Another edit waits until this one ends.
    annotate(*editor);
    ASSERT_TRUE(finish(editor->copy()));
    EXPECT_TRUE(fixture.toasts.last().startsWith("Another export is running"))
        << fixture.toasts.last().toStdString();
    ASSERT_TRUE(window.exportCancelButton()->isVisible());
    QTest::mouseClick(window.exportCancelButton(), Qt::LeftButton);
    ASSERT_TRUE(finish(saving));
    EXPECT_EQ(fixture.toasts.last(), "Export cancelled");
    EXPECT_EQ(editor->exportProgress(), nullptr);
    EXPECT_TRUE(mediaMovies(fixture).isEmpty());
    EXPECT_TRUE(fixture.exported().isEmpty());
    ASSERT_TRUE(waitUntil([&] { return !window.exportProgressLabel()->isVisible(); }));
    EXPECT_FALSE(window.exportCancelButton()->isVisible());
}

// While "Exporting N%" and Cancel show, every button of the tool row keeps its size and its own place, in the
// default window and at the narrowest one.
TEST_F(VideoEditorFileActionsTest, DuringAnExportTheToolRowKeepsEveryButtonWhole)
{
    const QString movie = fixture.dir.filePath("long.mp4");
    ASSERT_TRUE(MovieFixture::write(movie, QSize(320, 180), 10, 300,
                                    [](int i) { return MovieFixture::greyFrame(QSize(320, 180), i); }));
    VideoEditorWindowController *editor = fixture.open(movie);
    VideoEditorWindow &window = *editor->window();
    window.show();
    annotate(*editor);
    QFuture<void> saving = editor->save();
    ASSERT_TRUE(waitUntil([&] { return window.exportCancelButton()->isVisible(); }));
    QWidget *toolbar = window.button(Action::trim)->parentWidget();
    // The narrowest window holds the whole row.
    ASSERT_TRUE(waitUntil([&] { return window.minimumWidth() >= toolbar->minimumSizeHint().width(); }));
    ASSERT_GE(window.minimumWidth(), VideoEditorWindow::movieMinimum.width());
    ASSERT_LE(window.minimumWidth(), VideoEditorWindow::movieSize.width());
    for (const QSize size : {VideoEditorWindow::movieSize, window.minimumSize()}) {
        SCOPED_TRACE(size.width());
        window.resize(size);
        window.layout()->activate();
        toolbar->layout()->activate();
        EXPECT_EQ(window.width(), size.width());
        std::vector<QAbstractButton *> buttons;
        for (QAbstractButton *button : toolbar->findChildren<QAbstractButton *>())
            if (button->isVisibleTo(&window))
                buttons.push_back(button);
        ASSERT_GE(buttons.size(), 12u);
        const auto placed = [&](QAbstractButton *button) {
            return QRect(button->mapTo(&window, QPoint()), button->size());
        };
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            const QString name = buttons[i]->accessibleName() + buttons[i]->text();
            SCOPED_TRACE(name.toStdString());
            EXPECT_GE(buttons[i]->width(), buttons[i]->sizeHint().width());
            EXPECT_TRUE(window.rect().contains(placed(buttons[i])));
            for (std::size_t j = i + 1; j < buttons.size(); ++j)
                EXPECT_FALSE(placed(buttons[i]).intersects(placed(buttons[j])))
                    << (buttons[j]->accessibleName() + buttons[j]->text()).toStdString();
        }
    }
    QTest::mouseClick(window.exportCancelButton(), Qt::LeftButton);
    ASSERT_TRUE(finish(saving));
}

TEST_F(VideoEditorFileActionsTest, ClosingTheWindowStopsItsExportAndLeavesNoFile)
{
    const QString movie = fixture.dir.filePath("long.mp4");
    ASSERT_TRUE(MovieFixture::write(movie, QSize(320, 180), 10, 300,
                                    [](int i) { return MovieFixture::greyFrame(QSize(320, 180), i); }));
    VideoEditorWindowController *editor = fixture.open(movie);
    editor->window()->show();
    annotate(*editor);
    editor->save();
    const ExportProgress *progress = editor->exportProgress();
    ASSERT_TRUE(progress);
    ASSERT_TRUE(waitUntil([&] { return progress->framesWritten > 0; }));
    EXPECT_LT(progress->framesWritten, 300);
    editor->window()->close();
    QThreadPool::globalInstance()->waitForDone();
    EXPECT_TRUE(mediaMovies(fixture).isEmpty());
    EXPECT_TRUE(fixture.exported().isEmpty());
}

TEST(VideoEditorMediaFolderTest, AtStartTheEditorsCopiesGoUnlessAClipboardOffersThem)
{
    QTemporaryDir dir;
    struct Case
    {
        const char *name;
        bool stays;
    };
    const Case cases[] = {
        {"clip annotated.mp4", false},   {"clip trimmed 2.mov", false}, {"Recording 12.mp4", true},
        {"Recording.gif", true},         {"clip annotated.gif", true},  {"offered annotated.mp4", true},
        {"writing annotated.mp4", true},
    };
    for (const Case &c : cases) {
        QFile file(dir.filePath(c.name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // A movie still being written has its marker beside it.
    QFile marker(dir.filePath("writing annotated.mp4.writing"));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();
    VideoEditors::removeEditorCopies(dir.path(),
                                     {QUrl::fromLocalFile(dir.filePath("offered annotated.mp4"))});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(QFile::exists(dir.filePath(c.name)), c.stays);
    }
}

TEST(VideoEditorRedactionTest, PatchesCoverEachHitGrownAndCountsReadRight)
{
    RegionTracker::Track a{QRectF(0.1, 0.2, 0.3, 0.4), 1, 2, 0.5, 2.5};
    RegionTracker::Track b{QRectF(0, 0, 0.5, 0.5), 0, 0, 0, 1};
    const QList<VideoAnnotation> patches =
        VideoEditorWindowController::appendRedactionAnnotations({a, b}, 200, 100);
    ASSERT_EQ(patches.size(), 2);
    EXPECT_EQ(patches[0].shape.start, QPointF(17, 18));
    EXPECT_EQ(patches[0].shape.end, QPointF(83, 62));
    EXPECT_EQ(patches[0].start, 0.5);
    EXPECT_EQ(patches[0].end, 2.5);
    EXPECT_EQ(patches[1].shape.start, QPointF(-3, -2));
    EXPECT_EQ(patches[1].shape.end, QPointF(103, 52));
    for (const VideoAnnotation &patch : patches) {
        EXPECT_EQ(patch.shape.tool, Tool::pixelate);
        EXPECT_EQ(patch.shape.color, 0x8E8E93u);
        EXPECT_NE(patch.shape.seed, 0u);
    }
    EXPECT_NE(patches[0].shape.seed, patches[1].shape.seed);
    EXPECT_NE(patches[0].shape.id, patches[1].shape.id);
    EXPECT_EQ(VideoEditorWindowController::redactedMessage(1),
              "Redacted 1 item. Play it through before you share (Ctrl+Z to undo).");
    EXPECT_EQ(VideoEditorWindowController::redactedMessage(2),
              "Redacted 2 items. Play it through before you share (Ctrl+Z to undo).");
}

} // namespace
} // namespace quillo
