// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/CaptureResult.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace quillo;

namespace {

struct FreedOn {
    std::atomic<QThread *> thread{nullptr};
};

// An image whose pixel memory tells on which thread it is finally freed.
QImage trackedImage(FreedOn &freed)
{
    static uchar pixels[4 * 4 * 4];
    return QImage(pixels, 4, 4, QImage::Format_ARGB32,
                  [](void *info) { static_cast<FreedOn *>(info)->thread = QThread::currentThread(); }, &freed);
}

} // namespace

TEST(CaptureResultKind, LabelsRoundTripAndOtherTextsGiveNone)
{
    using Kind = CaptureResult::Kind;
    for (const auto &[kind, label] : {std::pair{Kind::area, "area"}, std::pair{Kind::window, "window"},
                                      std::pair{Kind::fullscreen, "fullscreen"}}) {
        EXPECT_EQ(CaptureResult::label(kind), label);
        EXPECT_EQ(CaptureResult::kindFromLabel(QString::fromLatin1(label)), kind);
        EXPECT_EQ(enumFromJson<Kind>(enumToJson(kind)), kind);
    }
    EXPECT_EQ(enumCases<Kind>(), QList<Kind>({Kind::area, Kind::window, Kind::fullscreen}));
    for (const char *text : {"Area", "", "areas", " window"})
        EXPECT_FALSE(CaptureResult::kindFromLabel(QString::fromLatin1(text))) << text;
}

TEST(CaptureResult, StartsWithDefaultsAndANewIdentity)
{
    const QImage image(8, 4, QImage::Format_ARGB32);
    const QDateTime before = QDateTime::currentDateTime();
    const auto a = CaptureResult::create(image, 2, CaptureResult::Kind::window);
    const auto b = CaptureResult::create(image, 2, CaptureResult::Kind::window);
    EXPECT_FALSE(a->id().isNull());
    EXPECT_NE(a->id(), b->id());
    EXPECT_GE(a->createdAt(), before);
    EXPECT_LE(a->createdAt(), QDateTime::currentDateTime());
    EXPECT_EQ(a->scale(), 2);
    EXPECT_EQ(a->kind(), CaptureResult::Kind::window);
    EXPECT_FALSE(a->appName() || a->screenRect() || a->fileURL() || a->background() || a->original()
                 || a->windowTitle() || a->historyID() || a->videoURL() || a->duration());
    EXPECT_FALSE(a->savedToExportLocation());
    EXPECT_FALSE(a->presented());
    EXPECT_FALSE(a->isRecording());
}

TEST(CaptureResult, KeepsWhatTheProducerKnows)
{
    CaptureResult::Fields fields;
    fields.appName = QStringLiteral("Files");
    fields.fileURL = QUrl::fromLocalFile("/home/u/shot.png");
    fields.videoURL = QUrl::fromLocalFile("/home/u/clip.mp4");
    fields.duration = 4.5;
    fields.presented = true;
    fields.createdAt = QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9));
    const auto result = CaptureResult::create(QImage(2, 2, QImage::Format_RGB32), 1, CaptureResult::Kind::area, fields);
    EXPECT_EQ(result->appName(), QStringLiteral("Files"));
    EXPECT_EQ(result->createdAt(), *fields.createdAt);
    EXPECT_TRUE(result->isRecording());
    EXPECT_EQ(result->duration(), 4.5);
    EXPECT_TRUE(result->presented());
    EXPECT_FALSE(result->savedToExportLocation()) << "an opened file still gets saved as a copy";
}

TEST(CaptureResult, LastReleaseOffTheMainThreadFreesOnTheMainThread)
{
    FreedOn freed;
    auto result = CaptureResult::create(trackedImage(freed), 1, CaptureResult::Kind::area);
    std::thread worker([held = std::move(result)]() mutable { held.reset(); });
    worker.join();
    EXPECT_EQ(freed.thread.load(), nullptr) << "not freed on the worker";
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(freed.thread.load(), QCoreApplication::instance()->thread());

    FreedOn onMain;
    CaptureResult::create(trackedImage(onMain), 1, CaptureResult::Kind::area).reset();
    EXPECT_EQ(onMain.thread.load(), QThread::currentThread()) << "released at once on the main thread";
}
