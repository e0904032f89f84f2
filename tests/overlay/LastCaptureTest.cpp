// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "overlay/LastCapture.h"

#include "capture/PipelineTestSupport.h"
#include "core/AsyncTask.h"
#include "support/WaitUntil.h"

#include <QDir>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quillo {
namespace {

using namespace std::chrono_literals;
using Answer = Result<std::shared_ptr<CaptureResult>>;

// A picture whose halves differ, so a crop or a blank reads back as a different image.
QImage picture(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QPainter(&image).fillRect(QRect(QPoint(0, 0), QSize(size.width() / 2, size.height())), Qt::yellow);
    return image;
}

struct LastCaptureFixture
{
    explicit LastCaptureFixture(std::chrono::milliseconds delay)
        : last([this] { return Result<QString>(dir.filePath(QStringLiteral("tmp"))); }, delay)
    {
        QDir(dir.path()).mkpath(QStringLiteral("tmp"));
    }

    // The capture as the pipeline leaves it after saving it as a PNG.
    std::shared_ptr<CaptureResult> savedCapture(const QImage &image, const QString &name)
    {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(image.save(path, "PNG"));
        CaptureResult::Fields fields;
        fields.screenRect = QRectF(10, 20, 150, 100);
        auto result = CaptureResult::create(image, 1, CaptureResult::Kind::area, fields);
        result->setOriginal(picture(QSize(8, 8)));
        result->setFileURL(QUrl::fromLocalFile(path));
        result->setSavedToExportLocation(true);
        return result;
    }
    QStringList ownFiles() const { return QDir(dir.filePath(QStringLiteral("tmp"))).entryList(QDir::Files); }
    Answer restored()
    {
        QFuture<Answer> future = last.restore(&context);
        EXPECT_TRUE(test::waitUntil([&] { return future.isFinished(); }));
        return answerOr(future, Answer(Error::cancelled()));
    }

    QTemporaryDir dir;
    QObject context;
    LastCapture last;
};

TEST(LastCaptureTest, KeepsNoPixelsOnceSettledAndBringsTheWholeImageBack)
{
    const struct
    {
        const char *name;
        bool saved;         // the pipeline saved it as a PNG and said so
        bool writesOwnFile; // a private PNG stands for it instead
    } cases[] = {
        {"saved: its file stands for it at once", true, false},
        {"not saved: a private PNG after the delay", false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        LastCaptureFixture f(c.saved ? 1h : 20ms);
        const QImage image = picture(QSize(300, 200));
        CaptureResult::Fields fields;
        fields.screenRect = QRectF(10, 20, 150, 100);
        std::shared_ptr<CaptureResult> result =
            c.saved ? f.savedCapture(image, QStringLiteral("saved.png"))
                    : CaptureResult::create(image, 2, CaptureResult::Kind::area, fields);
        const std::weak_ptr<CaptureResult> weak = result;
        ASSERT_TRUE(f.last.set(result));
        EXPECT_FALSE(f.last.set(result)) << "the same capture again is no change";
        if (c.saved)
            f.last.fileSaved(result->fileURL()->toLocalFile());
        result.reset();

        EXPECT_TRUE(test::waitUntil([&] { return weak.expired(); })) << "the capture is not held whole";
        EXPECT_TRUE(test::waitUntil([&] { return f.ownFiles().size() == (c.writesOwnFile ? 1 : 0); }));
        EXPECT_TRUE(f.last.has());
        const Answer back = f.restored();
        ASSERT_TRUE(back) << back.error().detail.toStdString();
        EXPECT_TRUE(test::samePixels((*back)->image(), image));
        EXPECT_EQ((*back)->screenRect(), QRectF(10, 20, 150, 100));
        EXPECT_EQ((*back)->scale(), c.saved ? 1 : 2);
        EXPECT_FALSE((*back)->original()) << "a pin needs no original";
    }
}

TEST(LastCaptureTest, HoldsTheCaptureUntilItsOwnFileIsSavedAndDropsItsFilesWhenReplaced)
{
    LastCaptureFixture f(20ms);
    std::shared_ptr<CaptureResult> first =
        CaptureResult::create(picture(QSize(40, 30)), 1, CaptureResult::Kind::area);
    const std::weak_ptr<CaptureResult> weakFirst = first;
    f.last.set(first);
    f.last.fileSaved(f.dir.filePath(QStringLiteral("another.png")));
    first.reset();
    EXPECT_FALSE(weakFirst.expired()) << "another capture's file does not stand for it";
    // Held whole, it comes back at once, itself.
    EXPECT_EQ(*f.restored(), weakFirst.lock());
    ASSERT_TRUE(test::waitUntil([&] { return f.ownFiles().size() == 1; }));

    const QImage second = picture(QSize(60, 20));
    f.last.set(f.savedCapture(second, QStringLiteral("second.png")));
    // Once the restore above has let go of it too (its watcher reports on a later turn).
    EXPECT_TRUE(test::waitUntil([&] { return f.ownFiles().isEmpty(); }))
        << "the replaced capture's private file goes with it";
    f.last.set(nullptr);
    EXPECT_FALSE(f.last.has());
    EXPECT_FALSE(f.restored());
}

} // namespace
} // namespace quillo
