// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "backgrounds/WallpaperProvider.h"
#include "support/FakeDisplayCatalog.h"
#include "support/WaitUntil.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quillo {
namespace {

// A desktop whose background (one picture under all displays), display layout and settings file the
// test sets.
class FakeWallpaperSource final : public WallpaperSource
{
public:
    std::optional<QImage> drawn;
    std::optional<QString> file;
    QHash<QString, QRect> layout{{QStringLiteral("L"), QRect(0, 0, 200, 100)},
                                 {QStringLiteral("R"), QRect(200, 0, 100, 100)}};
    QStringList requests;

    std::optional<QImage> drawnWallpaper(const QString &display) override
    {
        requests.append(display);
        if (!drawn || !layout.contains(display))
            return std::nullopt;
        return drawn->copy(layout.value(display));
    }
    std::optional<QSize> displayPixelSize(const QString &display) override
    {
        if (!layout.contains(display))
            return std::nullopt;
        return layout.value(display).size();
    }
    std::optional<QString> wallpaperFile() override { return file; }
    void watchChanges(std::function<void()> changed) override { this->changed = std::move(changed); }
    std::function<void()> changed;
};

DisplayInfo display(quint32 id, const QString &name)
{
    DisplayInfo info;
    info.id = id;
    info.name = name;
    return info;
}

QImage solid(QSize size, QColor color)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

class WallpaperProviderTest : public ::testing::Test
{
protected:
    WallpaperProviderTest()
        : m_provider(
              m_source, [this] { return m_allowed; }, m_catalog)
    {
    }

    FakeWallpaperSource m_source;
    bool m_allowed = true;
    QList<WallpaperProvider::Display> m_displays{{7, QStringLiteral("L")}, {9, QStringLiteral("R")}};
    test::FakeDisplayCatalog m_catalog{{display(7, QStringLiteral("L")), display(9, QStringLiteral("R"))}};
    WallpaperProvider m_provider;
};

TEST_F(WallpaperProviderTest, SnapshotsFollowTheRootBackgroundPerDisplay)
{
    QImage root = solid({300, 100}, Qt::red);
    root.fill(Qt::red);
    for (int y = 0; y < 100; ++y)
        for (int x = 200; x < 300; ++x)
            root.setPixel(x, y, qRgb(0, 0, 255));
    m_source.drawn = root;
    QSignalSpy changed(&m_provider, &WallpaperProvider::snapshotsChanged);
    EXPECT_FALSE(m_provider.image()) << "nothing cached before a capture";

    m_provider.refresh();
    EXPECT_EQ(m_source.requests, QStringList({"L", "R"}));
    EXPECT_EQ(changed.count(), 2);
    ASSERT_TRUE(m_provider.image(9));
    EXPECT_EQ(m_provider.image(9)->pixel(0, 0), qRgb(0, 0, 255));
    EXPECT_EQ(m_provider.image()->size(), QSize(200, 100)) << "no display given: the primary one";

    // Nothing fresh to take: the last snapshot stands, and an unknown display borrows one.
    m_source.drawn.reset();
    const auto again = m_provider.capture(m_displays[1]);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->pixel(0, 0), qRgb(0, 0, 255));
    EXPECT_EQ(changed.count(), 2);
    EXPECT_TRUE(m_provider.image(1234));

    // The same picture taken again is no change: the snapshot object stays, nothing is announced.
    m_source.drawn = root;
    const qint64 kept = m_provider.image(9)->cacheKey();
    m_provider.refresh();
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(m_provider.image(9)->cacheKey(), kept);
}

// The settings file is decoded on a worker, fitted to the display: a refresh never waits for it, and the
// display's last snapshot stands until the new one is in.
TEST_F(WallpaperProviderTest, SettingsFileIsFittedOnAWorkerWhenNothingIsPublished)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("wall.png"));
    // A 400 x 100 picture: red left half, green right half; a 100 x 100 display shows its middle.
    QImage picture = solid({400, 100}, Qt::red);
    for (int y = 0; y < 100; ++y)
        for (int x = 200; x < 400; ++x)
            picture.setPixel(x, y, qRgb(0, 255, 0));
    ASSERT_TRUE(picture.save(path));
    m_source.file = path;
    QSignalSpy changed(&m_provider, &WallpaperProvider::snapshotsChanged);
    EXPECT_FALSE(m_provider.capture(m_displays[1])) << "nothing before the worker has decoded it";
    QFuture<void> current = m_provider.whenCurrent(9);
    EXPECT_FALSE(current.isFinished());
    ASSERT_TRUE(test::waitUntil([&] { return current.isFinished(); }));
    EXPECT_EQ(changed.count(), 1);
    const auto snapshot = m_provider.image(9);
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(snapshot->size(), QSize(100, 100));
    EXPECT_EQ(snapshot->pixel(10, 50), qRgb(255, 0, 0));
    EXPECT_EQ(snapshot->pixel(90, 50), qRgb(0, 255, 0));
    EXPECT_EQ(m_provider.capture(m_displays[1])->cacheKey(), snapshot->cacheKey());
    EXPECT_TRUE(m_provider.whenCurrent(9).isFinished()) << "an unchanged file is not decoded again";

    // A large new picture: the refresh hands back the old snapshot at once, the new one follows.
    const QString large = folder.filePath(QStringLiteral("large.jpg"));
    ASSERT_TRUE(solid({6000, 4000}, Qt::blue).save(large, "JPEG", 90));
    m_source.file = large;
    m_provider.refresh();
    EXPECT_EQ(m_provider.image(9)->cacheKey(), snapshot->cacheKey());
    current = m_provider.whenCurrent(9);
    EXPECT_FALSE(current.isFinished());
    ASSERT_TRUE(test::waitUntil([&] { return current.isFinished(); }));
    ASSERT_TRUE(m_provider.image(9));
    EXPECT_EQ(m_provider.image(9)->size(), QSize(100, 100));
    EXPECT_NEAR(qBlue(m_provider.image(9)->pixel(50, 50)), 255, 3);

    EXPECT_FALSE(m_provider.capture({11, QStringLiteral("unplugged")}))
        << "no size to fit the picture to on a display the desktop no longer has";

    // The refresh made the other display's snapshot too; an unreadable file leaves it standing.
    current = m_provider.whenCurrent(7);
    ASSERT_TRUE(test::waitUntil([&] { return current.isFinished(); }));
    const std::optional<QImage> left = m_provider.capture(m_displays[0]);
    ASSERT_TRUE(left);
    const qsizetype announced = changed.count();
    m_source.file = folder.filePath(QStringLiteral("missing.png"));
    m_provider.capture(m_displays[0]);
    current = m_provider.whenCurrent(7);
    ASSERT_TRUE(test::waitUntil([&] { return current.isFinished(); }));
    const std::optional<QImage> after = m_provider.capture(m_displays[0]);
    ASSERT_TRUE(after) << "unreadable file, the last snapshot stands";
    EXPECT_EQ(after->cacheKey(), left->cacheKey());
    EXPECT_EQ(changed.count(), announced);
}

TEST_F(WallpaperProviderTest, WithoutScreenAccessNothingIsTaken)
{
    m_allowed = false;
    m_source.drawn = solid({300, 100}, Qt::red);
    m_provider.refresh();
    EXPECT_FALSE(m_provider.capture(m_displays[0]));
    EXPECT_TRUE(m_source.requests.isEmpty());
}

TEST_F(WallpaperProviderTest, StartingTwiceRefreshesOnce)
{
    m_source.drawn = solid({300, 100}, Qt::red);
    m_provider.start();
    m_provider.start();
    QCoreApplication::processEvents();
    EXPECT_EQ(m_source.requests.size(), 2) << "one refresh of two displays";
}

TEST_F(WallpaperProviderTest, ADisplayChangeOfTheCatalogueIsFollowed)
{
    m_source.drawn = solid({300, 100}, Qt::red);
    m_provider.start();
    QCoreApplication::processEvents();
    m_source.requests.clear();
    m_catalog.setDisplays({display(9, QStringLiteral("R"))});
    EXPECT_TRUE(m_source.requests.isEmpty()) << "a burst of changes settles before the refresh";
    QCoreApplication::processEvents();
    EXPECT_EQ(m_source.requests, QStringList{QStringLiteral("R")});
    EXPECT_EQ(m_provider.image()->size(), QSize(100, 100)) << "the primary display is the catalogue's first";
}

TEST_F(WallpaperProviderTest, ANewDesktopPictureReplacesTheSnapshots)
{
    m_source.drawn = solid({300, 100}, Qt::red);
    m_provider.start();
    QCoreApplication::processEvents();
    ASSERT_TRUE(m_source.changed) << "the provider watches the source";
    QSignalSpy replaced(&m_provider, &WallpaperProvider::snapshotsChanged);
    m_source.drawn = solid({300, 100}, Qt::green);
    m_source.changed();
    QCoreApplication::processEvents();
    ASSERT_TRUE(m_provider.image(7));
    EXPECT_EQ(m_provider.image(7)->pixel(0, 0), QColor(Qt::green).rgb());
    EXPECT_GE(replaced.count(), 1);
}

} // namespace
} // namespace quillo
