// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "PipelineTestSupport.h"

#include "capture/CaptureMimeData.h"
#include "capture/ClipboardWriter.h"
#include "imaging/ImageOps.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>

#include <functional>

using namespace quillo;
using namespace quillo::test;

namespace {

const QString png = CaptureMimeData::pngType;
const QString tiff = CaptureMimeData::tiffType;
const QString uris = CaptureMimeData::uriListType;
const QString gnome = CaptureMimeData::gnomeFilesType;

const QMimeData *clipboardContent()
{
    return QGuiApplication::clipboard()->mimeData();
}

// What the clipboard offers; nothing for a cleared clipboard.
QStringList offeredTypes()
{
    const QMimeData *content = clipboardContent();
    return content ? content->formats() : QStringList();
}

class ClipboardTest : public PipelineFixture
{
};

// What each clipboard mode offers, read back from the clipboard as a pasting program would.
TEST_F(ClipboardTest, clipboardModesOfferTheirTypes)
{
    const QUrl file = QUrl::fromLocalFile(m_dir.filePath(QStringLiteral("Shot 1.png")));
    struct Case
    {
        const char *name;
        ClipboardMode mode;
        std::optional<QUrl> file;
        QImage image;
        QStringList types;
    };
    const QImage image = patterned();
    const QList<Case> cases = {
        {"file and image", ClipboardMode::fileAndImage, file, image, {png, tiff, uris, gnome}},
        {"file and image without a file", ClipboardMode::fileAndImage, std::nullopt, image, {png, tiff}},
        {"image only ignores the file", ClipboardMode::imageOnly, file, image, {png, tiff}},
        {"file only", ClipboardMode::fileOnly, file, image, {uris, gnome}},
        {"file only without a file clears", ClipboardMode::fileOnly, std::nullopt, image, {}},
        {"encoding fails: no image types", ClipboardMode::fileAndImage, file, QImage(), {uris, gnome}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        ASSERT_TRUE(waitFor(pipeline().writeToPasteboard(c.image, c.file, c.mode, 2)));

        EXPECT_EQ(offeredTypes(), c.types);
        const QMimeData *content = clipboardContent();
        if (c.types.contains(png)) {
            const QImage fromPng = decoded(content->data(png), "png");
            EXPECT_TRUE(samePixels(fromPng, image));
            EXPECT_NEAR(fromPng.dotsPerMeterX() * 0.0254, 144, 1);
            const QImage fromTiff = decoded(content->data(tiff), "tiff");
            EXPECT_TRUE(samePixels(fromTiff, image));
            EXPECT_NEAR(fromTiff.dotsPerMeterX() * 0.0254, 144, 1);
        }
        if (c.types.contains(uris)) {
            EXPECT_EQ(content->urls(), QList<QUrl>{file});
            EXPECT_EQ(content->data(gnome), QByteArrayLiteral("copy\n") + file.toEncoded());
        }
    }
}

TEST_F(ClipboardTest, tiffIsEncodedOnlyWhenAskedFor)
{
    CaptureMimeData content(ImageOps::encode(patterned(), FileFormat::png, 1).toOptional(), 1, std::nullopt);
    EXPECT_TRUE(content.hasFormat(tiff));
    // Asking for the PNG must not make the TIFF; the first request for TIFF does, once.
    (void)content.data(png);
    const QByteArray first = content.data(tiff);
    EXPECT_TRUE(first.startsWith("II*") || first.startsWith("MM"));
    EXPECT_EQ(content.data(tiff), first);
}

TEST_F(ClipboardTest, theClipboardKeepsTheBytesNotThePixels)
{
    // The clipboard stays until another program copies: a tall capture's pixels kept there would be
    // hundreds of megabytes for the rest of the day.
    const QImage image = patterned();
    ASSERT_TRUE(waitFor(pipeline().writeToPasteboard(image, std::nullopt, ClipboardMode::imageOnly, 1)));
    EXPECT_TRUE(waitUntil([&] { return image.isDetached(); })) << "no one else holds the pixels";
    EXPECT_TRUE(samePixels(decoded(clipboardContent()->data(tiff), "tiff"), image)) << "TIFF from the PNG";
}

// A copy lies on the clipboard for hours: after a while its PNG is served from a private file, the same
// bytes and the same types in the same order, and the file goes with the content.
TEST_F(ClipboardTest, aCopiedImageMovesToAPrivateFileAndIsServedFromIt)
{
    const QString folder = m_dir.filePath(QStringLiteral("private"));
    ASSERT_TRUE(QDir().mkpath(folder));
    ClipboardWriter writer;
    writer.keepImagesInFiles([folder] { return Result<QString>(folder); }, std::chrono::milliseconds(0));
    const QUrl file = QUrl::fromLocalFile(m_dir.filePath(QStringLiteral("Shot 1.png")));
    const QImage image = patterned();
    ASSERT_TRUE(waitFor(writer.write(image, file, ClipboardMode::fileAndImage, 2)));
    const QByteArray bytes = clipboardContent()->data(png);
    const QStringList types = offeredTypes();

    const auto moved = [] {
        const auto *content = qobject_cast<const CaptureMimeData *>(clipboardContent());
        return content ? content->imageFile() : QString();
    };
    ASSERT_TRUE(waitUntil([&] { return !moved().isEmpty(); }));
    EXPECT_EQ(QFileInfo(moved()).absolutePath(), folder);
    EXPECT_EQ(offeredTypes(), types);
    EXPECT_EQ(clipboardContent()->data(png), bytes);
    EXPECT_TRUE(samePixels(decoded(clipboardContent()->data(tiff), "tiff"), image));
    EXPECT_EQ(clipboardContent()->urls(), QList<QUrl>{file});

    // Another copy takes the clipboard: the first one's file goes.
    const QString first = moved();
    ASSERT_TRUE(waitFor(writer.write(patterned(40, 30), std::nullopt, ClipboardMode::imageOnly, 1)));
    EXPECT_TRUE(waitUntil([&] { return !QFile::exists(first); }));
}

TEST_F(ClipboardTest, aCopiedImageThatCannotBeWrittenOutStaysInMemory)
{
    const QString notAFolder = m_dir.filePath(QStringLiteral("a-file"));
    QFile plain(notAFolder);
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    for (const QString &folder : {m_dir.filePath(QStringLiteral("no-such-folder")), notAFolder}) {
        SCOPED_TRACE(folder.toStdString());
        const QImage image = patterned(120, 80);
        CaptureMimeData content(ImageOps::encode(image, FileFormat::png, 1).toOptional(), 1, std::nullopt);
        ASSERT_TRUE(waitFor(content.moveImageToFile(folder)));
        EXPECT_TRUE(content.imageFile().isEmpty());
        EXPECT_EQ(content.formats(), (QStringList{png, tiff}));
        EXPECT_TRUE(samePixels(decoded(content.data(png), "png"), image));
    }
}

TEST_F(ClipboardTest, laterWriteWinsOverAnEarlierOneStillEncoding)
{
    const QImage big = patterned(3000, 2000);
    QFuture<void> slow = pipeline().writeToPasteboard(big, std::nullopt, ClipboardMode::imageOnly, 1);
    QFuture<void> fast = pipeline().writeToPasteboard(patterned(), std::nullopt, ClipboardMode::imageOnly, 1);
    ASSERT_TRUE(waitFor(slow));
    ASSERT_TRUE(waitFor(fast));
    EXPECT_TRUE(samePixels(decoded(clipboardContent()->data(png), "png"), patterned()));
}

// The first copy must write a temporary file of a large capture before it can take the clipboard; each
// later copy is asked for meanwhile and must be what stays on the clipboard.
TEST_F(ClipboardTest, copyAskedForLastEndsOnTheClipboardWhenAnEarlierOneFinishesLater)
{
    const QUrl movie = QUrl::fromLocalFile(m_dir.filePath(QStringLiteral("Recording.mp4")));
    const QUrl edited = QUrl::fromLocalFile(m_dir.filePath(QStringLiteral("Edited.png")));
    struct Case
    {
        const char *name;
        std::function<QFuture<void>()> laterCopy;
        QStringList types;
        QList<QUrl> urls;
    };
    const QList<Case> cases = {
        {"a recording", [&] { return pipeline().copy(recording(movie)); }, {uris, gnome}, {movie}},
        {"a file from the editor",
         [&] { return pipeline().writeToPasteboard(patterned(), edited, ClipboardMode::fileOnly, 1); },
         {uris, gnome},
         {edited}},
        {"a small image only",
         [&] {
             m_preferences.setClipboardMode(ClipboardMode::imageOnly);
             return pipeline().copy(screenshot());
         },
         {png, tiff},
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        m_preferences.setClipboardMode(ClipboardMode::fileAndImage);
        const auto large = screenshot(patterned(2400, 1600));
        QFuture<void> earlier = pipeline().copy(large);
        QFuture<void> later = c.laterCopy();
        ASSERT_TRUE(waitFor(earlier));
        ASSERT_TRUE(waitFor(later));

        EXPECT_TRUE(large->fileURL()) << "the earlier copy still wrote its file";
        EXPECT_EQ(offeredTypes(), c.types);
        EXPECT_EQ(clipboardContent()->urls(), c.urls);
        if (c.types.contains(png)) {
            EXPECT_TRUE(samePixels(decoded(clipboardContent()->data(png), "png"), patterned()));
        }
    }
}

// Temporary files live in a RAM-backed folder: beyond the newest 20 they go, but not the one the
// clipboard offers nor one a capture still stands on.
TEST_F(ClipboardTest, temporaryFilesBeyondTheNewestGoUnlessStillInUse)
{
    m_preferences.setClipboardMode(ClipboardMode::fileAndImage);
    const QDateTime at(QDate(2025, 1, 31), QTime(14, 5, 9));
    const QString base = QStringLiteral("Quillo 2025-01-31 at 14.05.09");
    const auto fileFor = [&](const std::shared_ptr<CaptureResult> &result) {
        const QFuture<Result<QUrl>> file = pipeline().fileURL(result);
        EXPECT_TRUE(waitFor(file));
    };
    // Continuations let go of their captures only once their watchers are deleted.
    const auto letGo = [] { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); };

    const auto live = screenshot(patterned(), 1, CaptureResult::Kind::area, madeAt(at));
    fileFor(live);
    ASSERT_TRUE(waitFor(pipeline().copy(screenshot(patterned(), 1, CaptureResult::Kind::area, madeAt(at)))));
    letGo();
    for (int i = 0; i < 21; ++i) {
        fileFor(screenshot(patterned(), 1, CaptureResult::Kind::area, madeAt(at)));
        letGo();
    }

    // 23 written: the live capture's, the copied one's, then 21 more; only the first of those 21 goes.
    const QStringList present = entries(temporaryFolder());
    EXPECT_EQ(present.size(), 22) << present.join(", ").toStdString();
    EXPECT_TRUE(present.contains(base + QStringLiteral(".png")));
    EXPECT_TRUE(present.contains(base + QStringLiteral(" 2.png")));
    EXPECT_FALSE(present.contains(base + QStringLiteral(" 3.png")));
    EXPECT_TRUE(present.contains(base + QStringLiteral(" 4.png")));
    EXPECT_EQ(clipboardContent()->urls(),
              QList<QUrl>{QUrl::fromLocalFile(temporaryFolder() + QLatin1Char('/') + base + " 2.png")});
}

// Several captures copied at once are offered as their files; those stay while the clipboard offers them,
// even after the captures are gone and newer temporary files push them beyond the newest 20.
TEST_F(ClipboardTest, filesOfSeveralCapturesCopiedTogetherStayWhileOffered)
{
    const QDateTime at(QDate(2025, 1, 31), QTime(14, 5, 9));
    const auto letGo = [] { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); };
    ASSERT_TRUE(
        waitFor(pipeline().copyFiles({screenshot(patterned(), 1, CaptureResult::Kind::area, madeAt(at)),
                                      screenshot(patterned(), 1, CaptureResult::Kind::area, madeAt(at))})));
    letGo();
    const QString base = temporaryFolder() + QStringLiteral("/Quillo 2025-01-31 at 14.05.09");
    const QList<QUrl> copied{QUrl::fromLocalFile(base + QStringLiteral(".png")),
                             QUrl::fromLocalFile(base + QStringLiteral(" 2.png"))};
    // Both are written at once, so which of the two takes the plain name is a race; both are offered.
    const auto sorted = [](QList<QUrl> urls) {
        std::sort(urls.begin(), urls.end());
        return urls;
    };
    EXPECT_EQ(sorted(clipboardContent()->urls()), sorted(copied));
    EXPECT_EQ(offeredTypes(), (QStringList{uris, gnome}));
    for (int i = 0; i < 21; ++i) {
        EXPECT_TRUE(
            waitFor(pipeline().fileURL(screenshot(patterned(), 1, CaptureResult::Kind::area, madeAt(at)))));
        letGo();
    }
    for (const QUrl &file : copied)
        EXPECT_TRUE(QFile::exists(file.toLocalFile())) << file.toLocalFile().toStdString();
    EXPECT_FALSE(QFile::exists(base + QStringLiteral(" 3.png")));
}

TEST_F(ClipboardTest, copyingAnUnsavedScreenshotWritesAPrivateTemporaryFileThatALaterSaveDoesNotReuse)
{
    m_preferences.setClipboardMode(ClipboardMode::fileAndImage);
    const QDateTime at(QDate(2025, 1, 31), QTime(14, 5, 9));
    const auto result = screenshot(patterned(), 1, CaptureResult::Kind::area, madeAt(at));

    ASSERT_TRUE(waitFor(pipeline().copy(result)));

    const QString temporary = temporaryFolder() + QStringLiteral("/Quillo 2025-01-31 at 14.05.09.png");
    ASSERT_EQ(result->fileURL(), QUrl::fromLocalFile(temporary));
    EXPECT_FALSE(result->savedToExportLocation());
    EXPECT_EQ(QFile::permissions(temporaryFolder()).toInt() & 0x0077, 0) << "temporary folder open to others";
    EXPECT_TRUE(samePixels(QImage(temporary), patterned()));
    EXPECT_EQ(clipboardContent()->urls(), QList<QUrl>{QUrl::fromLocalFile(temporary)});

    ASSERT_TRUE(waitFor(pipeline().save(result)));
    EXPECT_TRUE(result->savedToExportLocation());
    EXPECT_EQ(result->fileURL(),
              QUrl::fromLocalFile(exportFolder() + QStringLiteral("/Quillo 2025-01-31 at 14.05.09.png")));
    EXPECT_TRUE(QFile::exists(temporary)) << "temporary files are not deleted by the pipeline";
}

TEST_F(ClipboardTest, imageOnlyCopyWritesNoFile)
{
    m_preferences.setClipboardMode(ClipboardMode::imageOnly);
    const auto result = screenshot();
    ASSERT_TRUE(waitFor(pipeline().copy(result)));
    EXPECT_FALSE(result->fileURL());
    EXPECT_EQ(entries(temporaryFolder()), QStringList());
    EXPECT_EQ(offeredTypes(), (QStringList{png, tiff}));
}

TEST_F(ClipboardTest, recordingIsCopiedAsItsMovieInEveryMode)
{
    const QUrl movie = QUrl::fromLocalFile(m_dir.filePath(QStringLiteral("Recording.mp4")));
    for (ClipboardMode mode :
         {ClipboardMode::fileAndImage, ClipboardMode::imageOnly, ClipboardMode::fileOnly}) {
        SCOPED_TRACE(enumLabel(mode).toStdString());
        m_preferences.setClipboardMode(mode);
        ASSERT_TRUE(waitFor(pipeline().copy(recording(movie))));
        EXPECT_EQ(offeredTypes(), (QStringList{uris, gnome}));
        EXPECT_EQ(clipboardContent()->urls(), QList<QUrl>{movie});
    }
    EXPECT_EQ(entries(temporaryFolder()), QStringList());
}

// The temporary folder must be ours: a link planted in its place (by another user, in a shared folder)
// is refused, and the copy goes on without a file.
TEST_F(ClipboardTest, unusableTemporaryFolderMeansNoFilePart)
{
    const QString elsewhere = m_dir.filePath(QStringLiteral("elsewhere"));
    QDir().mkpath(elsewhere);
    ASSERT_TRUE(QFile::link(elsewhere, temporaryFolder()));

    m_preferences.setClipboardMode(ClipboardMode::fileAndImage);
    const auto result = screenshot();
    ASSERT_TRUE(waitFor(pipeline().copy(result)));
    EXPECT_FALSE(result->fileURL());
    EXPECT_EQ(offeredTypes(), (QStringList{png, tiff}));

    m_preferences.setClipboardMode(ClipboardMode::fileOnly);
    ASSERT_TRUE(waitFor(pipeline().copy(result)));
    EXPECT_EQ(offeredTypes(), QStringList());
    EXPECT_EQ(entries(elsewhere), QStringList());
}

} // namespace
