// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/CaptureResult.h"

#include <QCoreApplication>
#include <QMetaProperty>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace quillo;

namespace {

struct FreedOn
{
    std::atomic<QThread *> thread{nullptr};
};

// An image whose pixel memory tells on which thread it is finally freed.
QImage trackedImage(FreedOn &freed)
{
    static uchar pixels[4 * 4 * 4];
    return QImage(
        pixels, 4, 4, QImage::Format_ARGB32,
        [](void *info) { static_cast<FreedOn *>(info)->thread = QThread::currentThread(); }, &freed);
}

QImage filled(QColor colour)
{
    QImage image(6, 4, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

// One view of a shared capture: shows the file it was saved to, refreshed from the result's signal.
class FileView : public QObject
{
public:
    explicit FileView(std::shared_ptr<CaptureResult> result)
        : m_result(std::move(result)), m_shown(m_result->fileURL())
    {
        connect(m_result.get(), &CaptureResult::fileURLChanged, this, [this] {
            m_shown = m_result->fileURL();
            ++m_refreshes;
        });
    }

    std::shared_ptr<CaptureResult> m_result;
    std::optional<QUrl> m_shown;
    int m_refreshes = 0;
};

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
    EXPECT_FALSE(a->appName() || a->screenRect() || a->fileURL() || a->background() || a->original() ||
                 a->windowTitle() || a->historyID() || a->videoURL() || a->duration());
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
    const auto result =
        CaptureResult::create(QImage(2, 2, QImage::Format_RGB32), 1, CaptureResult::Kind::area, fields);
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

TEST(CaptureResult, EachChangingFieldAnnouncesOnlyARealChange)
{
    BackgroundPresetData background;
    background.padding = 20;
    struct Case
    {
        const char *property;
        QVariant value;
    };
    const Case cases[] = {
        {"image", QVariant::fromValue(filled(Qt::red))},
        {"scale", QVariant::fromValue(1.0)},
        {"fileURL", QVariant::fromValue(std::optional<QUrl>(QUrl::fromLocalFile("/home/u/shot.png")))},
        {"savedToExportLocation", QVariant::fromValue(true)},
        {"background", QVariant::fromValue(std::optional<BackgroundPresetData>(background))},
        {"original", QVariant::fromValue(std::optional<QImage>(filled(Qt::blue)))},
        {"historyID", QVariant::fromValue(std::optional<QUuid>(QUuid::createUuid()))},
    };
    const QMetaObject &meta = CaptureResult::staticMetaObject;
    ASSERT_EQ(std::size(cases), size_t(meta.propertyCount() - meta.propertyOffset()))
        << "a changing field without a row";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.property);
        const auto result = CaptureResult::create(filled(Qt::white), 2, CaptureResult::Kind::area);
        std::vector<std::unique_ptr<QSignalSpy>> spies;
        for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i)
            spies.push_back(std::make_unique<QSignalSpy>(result.get(), meta.property(i).notifySignal()));
        const int own = meta.indexOfProperty(c.property) - meta.propertyOffset();
        ASSERT_GE(own, 0);
        const QMetaProperty property = meta.property(meta.propertyOffset() + own);

        ASSERT_TRUE(property.write(result.get(), c.value));
        EXPECT_EQ(property.read(result.get()), c.value);
        ASSERT_TRUE(property.write(result.get(), c.value));
        for (size_t i = 0; i < spies.size(); ++i)
            EXPECT_EQ(spies[i]->count(), int(i) == own ? 1 : 0)
                << meta.property(meta.propertyOffset() + int(i)).name();
    }
}

TEST(CaptureResult, AnImageWithTheSamePixelsIsNoChange)
{
    const QImage red = filled(Qt::red);
    const auto result = CaptureResult::create(red, 1, CaptureResult::Kind::area);
    QSignalSpy changed(result.get(), &CaptureResult::imageChanged);
    result->setImage(red.copy()); // other memory, same pixels
    EXPECT_EQ(changed.count(), 0);
    QImage marked = red.copy();
    marked.setPixel(5, 3, qRgb(0, 0, 0));
    result->setImage(marked);
    EXPECT_EQ(changed.count(), 1);
}

TEST(CaptureResult, AChangeThroughOneHolderIsSeenByEveryView)
{
    const auto result = CaptureResult::create(filled(Qt::white), 1, CaptureResult::Kind::area);
    FileView quickAccess(result);
    FileView editor(result);
    const QUrl saved = QUrl::fromLocalFile("/home/u/Pictures/Screenshots/shot.png");

    editor.m_result->setFileURL(saved);
    EXPECT_EQ(quickAccess.m_shown, saved);
    EXPECT_EQ(editor.m_shown, saved);

    quickAccess.m_result->setFileURL(saved);
    EXPECT_EQ(quickAccess.m_refreshes, 1) << "the same file again is no change";
    EXPECT_EQ(editor.m_refreshes, 1);
}

TEST(CaptureResult, MadeOnAWorkerItLivesOnTheMainThreadAndReachesAnObserverOnAnotherThread)
{
    std::shared_ptr<CaptureResult> result;
    std::thread producer(
        [&result] { result = CaptureResult::create(filled(Qt::white), 1, CaptureResult::Kind::area); });
    producer.join();
    ASSERT_EQ(result->thread(), QCoreApplication::instance()->thread());

    QThread observerThread;
    observerThread.start();
    QObject observer;
    observer.moveToThread(&observerThread);
    std::atomic<QThread *> seenOn{nullptr};
    std::atomic<int> seen{0};
    QObject::connect(result.get(), &CaptureResult::historyIDChanged, &observer, [&] {
        seenOn = QThread::currentThread();
        ++seen;
    });
    result->setHistoryID(result->id());
    EXPECT_TRUE(QTest::qWaitFor([&] { return seen.load() == 1; }, 5000));
    EXPECT_EQ(seenOn.load(), &observerThread);
    observerThread.quit();
    observerThread.wait();
    EXPECT_EQ(seen.load(), 1);
}
