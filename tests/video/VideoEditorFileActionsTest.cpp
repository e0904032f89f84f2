// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/MovieFixture.h"
#include "media/MovieFrameReader.h"
#include "media/MoviePlayer.h"
#include "support/FakeUploadService.h"
#include "support/WaitUntil.h"
#include "ui/StyledButton.h"
#include "video/TrimBar.h"
#include "video/VideoAnnotationDocument.h"
#include "video/VideoEditorFixture.h"
#include "video/VideoEditorWindow.h"
#include "video/VideoPlayerView.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QMimeData>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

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
