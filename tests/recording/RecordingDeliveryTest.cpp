// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "recording/RecordingDelivery.h"

#include "core/CaptureResult.h"
#include "media/StreamWriter.h"
#include "media/WritingMarker.h"
#include "recording/RecordingFixture.h"
#include "support/WaitUntil.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>

namespace quillo::test {
namespace {

using namespace std::chrono_literals;

class RecordingDeliveryTest : public RecordingFixture
{
protected:
    // A one-second 64 x 48 movie in the private folder.
    QString makeMovie(const QString &name = QStringLiteral("Recording.mp4"))
    {
        QDir().mkpath(mediaFolder());
        const QString path = QDir(mediaFolder()).filePath(name);
        MovieSettings settings;
        settings.size = QSize(64, 48);
        settings.fps = 10;
        auto writer = StreamWriter::create(path, settings);
        EXPECT_TRUE(writer);
        for (int i = 0; i <= 10; ++i) {
            QImage image(64, 48, QImage::Format_RGB32);
            image.fill(QColor::fromHsv(i * 30, 200, 200));
            while (!(*writer)->isReadyForFrame())
                QThread::msleep(1);
            (*writer)->appendFrame({image, HostTime(i * 100ms)});
        }
        auto movie = (*writer)->finish(HostTime(1s)).result();
        EXPECT_TRUE(movie) << (movie ? "" : movie.error().detail.toStdString());
        return path;
    }

    void deliverAndWait(const QString &movie, bool gif = false)
    {
        auto done = delivery.deliver(movie, gif, QRectF(10, 10, 64, 48), 1.0);
        ASSERT_TRUE(waitUntil([&] { return done.isFinished(); }));
    }

    QString exported(const QString &name) const { return QDir(exportFolder()).filePath(name); }
};

TEST_F(RecordingDeliveryTest, ByDefaultTheMovieIsSavedAddedToHistoryAndShown)
{
    const QString movie = makeMovie();
    QGuiApplication::clipboard()->setText(QStringLiteral("left alone"));
    deliverAndWait(movie);

    EXPECT_FALSE(QFile::exists(movie));
    EXPECT_TRUE(QFile::exists(exported(QStringLiteral("Clip.mp4"))));
    ASSERT_EQ(quickAccess.shown.size(), 1);
    const auto result = quickAccess.shown.first();
    EXPECT_EQ(result->videoURL(), QUrl::fromLocalFile(exported(QStringLiteral("Clip.mp4"))));
    EXPECT_TRUE(result->savedToExportLocation());
    EXPECT_EQ(result->appName(), QStringLiteral("Terminal"));
    EXPECT_EQ(result->image().size(), QSize(64, 48)) << "the thumbnail is the movie's frame";
    EXPECT_EQ(history.recordings, QList<QUrl>{*result->videoURL()});
    EXPECT_TRUE(result->historyID().has_value());
    EXPECT_TRUE(uploads.uploaded.isEmpty());
    EXPECT_TRUE(shell.videoEditors.isEmpty());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("left alone"));
}

TEST_F(RecordingDeliveryTest, TheStepsFollowTheSettings)
{
    struct Case
    {
        const char *name;
        bool save, copy, upload, qa, editor;
    };
    const Case cases[] = {
        {"save off: every step uses the temporary file", false, true, false, true, true},
        {"save and copy: the clipboard holds the saved place", true, true, true, false, false},
    };
    std::shared_ptr<CaptureResult> result;
    QObject::connect(&delivery, &RecordingDelivery::delivered, &delivery,
                     [&](std::shared_ptr<CaptureResult> r) { result = std::move(r); });
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        result.reset();
        auto &r = prefs.recording();
        r.setRecAfterSave(c.save);
        r.setRecAfterCopy(c.copy);
        r.setRecAfterUpload(c.upload);
        r.setRecAfterQA(c.qa);
        r.setRecAfterEditor(c.editor);
        quickAccess.shown.clear();
        uploads.uploaded.clear();
        shell.videoEditors.clear();
        const QString movie = makeMovie(QStringLiteral("%1.mp4").arg(++n));
        deliverAndWait(movie);
        ASSERT_TRUE(result);
        const QUrl file = *result->videoURL();
        EXPECT_EQ(file.toLocalFile() == movie, !c.save);
        EXPECT_EQ(history.recordings.last(), file);
        EXPECT_EQ(quickAccess.shown.size(), c.qa ? 1 : 0);
        EXPECT_EQ(uploads.uploaded.size(), c.upload ? 1 : 0);
        EXPECT_EQ(shell.videoEditors, c.editor ? QList<QUrl>{file} : QList<QUrl>{});
        if (c.copy) {
            EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->urls(), QList<QUrl>{file});
        }
    }
}

TEST_F(RecordingDeliveryTest, RecordingsOfTheSameSecondAreBothKept)
{
    deliverAndWait(makeMovie(QStringLiteral("a.mp4")));
    deliverAndWait(makeMovie(QStringLiteral("b.mp4")));
    EXPECT_TRUE(QFile::exists(exported(QStringLiteral("Clip.mp4"))));
    EXPECT_TRUE(QFile::exists(exported(QStringLiteral("Clip 2.mp4"))));
}

TEST_F(RecordingDeliveryTest, SavingLaterRewritesTheClipboardsAddressOfTheRecording)
{
    prefs.recording().setRecAfterSave(false);
    const QString movie = makeMovie();
    deliverAndWait(movie);
    ASSERT_EQ(quickAccess.shown.size(), 1);
    const auto result = quickAccess.shown.first();
    const QUrl other = QUrl::fromLocalFile(dir.filePath(QStringLiteral("other.png")));
    auto *data = new QMimeData;
    data->setUrls({other, QUrl::fromLocalFile(movie)});
    QGuiApplication::clipboard()->setMimeData(data);

    delivery.saveRecording(result);
    const QUrl saved = QUrl::fromLocalFile(exported(QStringLiteral("Clip.mp4")));
    EXPECT_EQ(result->videoURL(), saved);
    EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->urls(), (QList<QUrl>{other, saved}));
    EXPECT_EQ(history.files.size(), 1);
    EXPECT_EQ(shell.lastCaptureURL, saved);
}

TEST_F(RecordingDeliveryTest, AFailedMoveKeepsTheFileAndNamesTheFolder)
{
    // A file where the export folder should be: nothing can be created in it.
    QFile blocker(exportFolder());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString movie = makeMovie();
    deliverAndWait(movie);
    EXPECT_TRUE(QFile::exists(movie));
    EXPECT_EQ(notices.toasts,
              QStringList{QStringLiteral("Couldn't save the recording / Quillo could not write to %1.")
                              .arg(exportFolder())});
    ASSERT_EQ(quickAccess.shown.size(), 1) << "the later steps still run";
    EXPECT_EQ(quickAccess.shown.first()->videoURL(), QUrl::fromLocalFile(movie));
    EXPECT_FALSE(quickAccess.shown.first()->savedToExportLocation());
}

// A movie recovered at the next start is named by the time its recording began, not by the recovery's: the
// cut that recovery makes first moves the movie's own time to now.
TEST_F(RecordingDeliveryTest, ARecoveredRecordingIsNamedByItsStart)
{
    prefs.capture().setFileNamePattern(QStringLiteral("Clip {date} at {time}"));
    const QDateTime started(QDate(2026, 3, 4), QTime(10, 0, 0));
    const QString movie = makeMovie();
    QFile file(movie);
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write(QByteArray("\0\0\x01\0moof", 8) + QByteArray(40, 'f')); // a fragment cut off by the kill
    ASSERT_TRUE(file.setFileTime(started.addSecs(8), QFileDevice::FileModificationTime));
    file.close();
    QFile marker(WritingMarker::pathFor(movie));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    ASSERT_TRUE(marker.setFileTime(started, QFileDevice::FileModificationTime));
    marker.close();

    const LeftoverRecovery::Outcome outcome = LeftoverRecovery::run(mediaFolder());
    ASSERT_EQ(outcome.recovered.size(), 1u);
    auto done = delivery.deliverRecovered(outcome.recovered.front());
    ASSERT_TRUE(waitUntil([&] { return done.isFinished(); }));
    ASSERT_EQ(quickAccess.shown.size(), 1);
    EXPECT_EQ(quickAccess.shown.first()->createdAt(), started);
    EXPECT_TRUE(QFile::exists(exported(QStringLiteral("Clip 2026-03-04 at 10.00.00.mp4"))))
        << QDir(exportFolder()).entryList(QDir::Files).join(", ").toStdString();
}

TEST_F(RecordingDeliveryTest, AGifRecordingDeliversTheGifAndDropsTheMovie)
{
    const QString movie = makeMovie();
    const QFile::Permissions movieMode = QFile::permissions(movie);
    deliverAndWait(movie, true);
    EXPECT_FALSE(QFile::exists(movie));
    EXPECT_TRUE(QFile::exists(exported(QStringLiteral("Clip.gif"))));
    EXPECT_EQ(QFile::permissions(exported(QStringLiteral("Clip.gif"))), movieMode)
        << "a GIF is readable by the same people as a movie";
    EXPECT_EQ(history.recordings, QList<QUrl>{QUrl::fromLocalFile(exported(QStringLiteral("Clip.gif")))});
    EXPECT_EQ(notices.toasts, (QStringList{QStringLiteral("Encoding GIF…"), QStringLiteral("(dismissed)")}));
}

TEST_F(RecordingDeliveryTest, AFailedGifShowsOnlyItsToastAndSavesTheMovie)
{
    QDir().mkpath(mediaFolder());
    const QString movie = QDir(mediaFolder()).filePath(QStringLiteral("broken.mp4"));
    QFile file(movie);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a movie");
    file.close();
    deliverAndWait(movie, true);
    EXPECT_EQ(notices.toasts,
              (QStringList{QStringLiteral("Encoding GIF…"),
                           QStringLiteral("GIF encoding failed / The movie is in %1.").arg(exportFolder())}));
    EXPECT_TRUE(QFile::exists(exported(QStringLiteral("Clip.mp4"))));
    EXPECT_TRUE(quickAccess.shown.isEmpty());
    EXPECT_TRUE(history.recordings.isEmpty());
}

} // namespace
} // namespace quillo::test
