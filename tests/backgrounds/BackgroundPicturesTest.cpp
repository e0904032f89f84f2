// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "BackgroundTestSupport.h"
#include "backgrounds/BackdropSnapshot.h"
#include "backgrounds/BackgroundRenderer.h"
#include "backgrounds/ReducedPictureCache.h"
#include "backgrounds/WallpaperProvider.h"
#include "core/MeshGradientPreset.h"
#include "imaging/HeifCodec.h"
#include "imaging/ImageOps.h"
#include "support/FakeDisplayCatalog.h"
#include "support/ManualScheduler.h"
#include "support/PngFixtures.h"
#include "support/WaitUntil.h"

#include <QElapsedTimer>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quillo {
namespace {

using test::filled;

TEST(BackgroundPicturesTest, GradientPicturesByAspectBucket)
{
    struct Case
    {
        const char *name;
        QSizeF canvas;
        int bucket;
        QSize picture;
    };
    const Case cases[] = {
        {"3:1", {3000, 1000}, 6, {1024, 362}},
        {"very tall: clamped to -8", {100, 10000}, -8, {256, 1024}},
        {"16:9", {1600, 900}, 3, {1024, 609}},
        {"square", {500, 500}, 0, {1024, 1024}},
        {"below one point counts as one", {0, 0}, 0, {1024, 1024}},
    };
    BackgroundRenderer renderer;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BackgroundRenderer::aspectBucket(c.canvas), c.bucket);
        const std::optional<QImage> picture = renderer.gradientImage(0, c.canvas);
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->size(), c.picture);
    }
}

TEST(BackgroundPicturesTest, GradientsAreCachedPerPresetAndBucketAndFlushedWhole)
{
    BackgroundRenderer renderer;
    const std::optional<QImage> first = renderer.gradientImage(2, {1600, 900});
    const std::optional<QImage> again = renderer.gradientImage(2, {1601, 899}); // same bucket
    ASSERT_TRUE(first && again);
    EXPECT_EQ(first->cacheKey(), again->cacheKey());
    EXPECT_EQ(renderer.gradientCacheSize(), 1);
    EXPECT_NE(renderer.gradientImage(15, {1600, 900})->cacheKey(), first->cacheKey()) << "15 draws preset 11";
    EXPECT_EQ(renderer.gradientImage(15, {1600, 900})->cacheKey(),
              renderer.gradientImage(11, {1600, 900})->cacheKey());

    for (int bucket = -8; bucket <= 1; ++bucket)
        renderer.gradientImage(0, {std::pow(2.0, bucket / 4.0) * 1000, 1000});
    EXPECT_EQ(renderer.gradientCacheSize(), 12);
    renderer.gradientImage(1, {1000, 1000});
    EXPECT_EQ(renderer.gradientCacheSize(), 1) << "a full cache is emptied, not trimmed";
}

TEST(BackgroundPicturesTest, GradientPicturesShowTheirStops)
{
    BackgroundRenderer renderer;
    const QImage picture = *renderer.gradientImage(11, {1000, 1000});
    const QColor mean =
        ImageOps::color(picture.scaled(1, 1, Qt::IgnoreAspectRatio, Qt::SmoothTransformation), 0, 0)
            .value_or(QColor());
    EXPECT_LT(mean.lightnessF(), 0.3) << "Graphite is dark";
    EXPECT_EQ(picture.pixelColor(500, 500).alpha(), 255);
}

TEST(BackgroundPicturesTest, MatchingGradientByDominantHue)
{
    struct Case
    {
        const char *name;
        QImage image;
        int expected;
    };
    QImage mostlyBlue = filled({100, 100}, QColor(30, 60, 230));
    QPainter(&mostlyBlue).fillRect(0, 0, 100, 20, Qt::white);
    QImage dimColour = filled({20, 20}, QColor::fromHsvF(0.0f, 0.9f, 0.15f));
    // Screenshot-sized, where the analysis reads a sample of the pixels.
    QImage redWindow = filled({1920, 1080}, QColor(40, 40, 40));
    QPainter(&redWindow).fillRect(700, 300, 500, 360, QColor(220, 30, 30));
    const Case cases[] = {
        {"pure blue: bin 15, Glacier (Aurora is penalised)", filled({40, 40}, QColor(0, 0, 255)), 4},
        {"pure red: Sorbet", filled({40, 40}, QColor(255, 0, 0)), 1},
        {"green: Fern", filled({40, 40}, QColor(0, 200, 0)), 5},
        {"violet: Dusk Bloom", filled({40, 40}, QColor(128, 0, 255)), 2},
        {"mostly blue with a white bar", mostlyBlue, 4},
        {"light grey: Mist", filled({40, 40}, QColor(200, 200, 200)), 10},
        {"dark grey: Graphite", filled({40, 40}, QColor(40, 40, 40)), 11},
        {"brightness exactly 0.15 is not counted", dimColour, 11},
        {"a red window on a dark 1080p desktop: Sorbet", redWindow, 1},
        {"a light grey 1080p screen: Mist", filled({1920, 1080}, QColor(210, 210, 210)), 10},
        {"no image", QImage(), 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BackgroundRenderer::matchingGradientIndex(c.image), c.expected);
    }
}

DisplayInfo oneDisplay()
{
    DisplayInfo display;
    display.id = 1;
    display.name = QStringLiteral("L");
    return display;
}

// A desktop showing one picture on every display.
class OnePictureSource final : public WallpaperSource
{
public:
    QImage picture;
    std::optional<QImage> drawnWallpaper(const QString &) override { return picture; }
    std::optional<QSize> displayPixelSize(const QString &) override { return picture.size(); }
    std::optional<QString> wallpaperFile() override { return std::nullopt; }
};

class BackgroundImageTest : public ::testing::Test
{
protected:
    BackgroundImageTest()
        : m_provider(
              m_source, [] { return true; }, m_display)
    {
        m_source.picture = stripes({400, 200});
    }

    static QImage stripes(QSize size)
    {
        QImage image = filled(size, Qt::white);
        QPainter painter(&image);
        for (int x = 0; x < size.width(); x += 20)
            painter.fillRect(x, 0, 10, size.height(), Qt::black);
        return image;
    }

    QString customFile(const QImage &image)
    {
        const QString path = m_dir.filePath(QStringLiteral("custom.png"));
        image.save(path);
        return path;
    }

    QTemporaryDir m_dir;
    OnePictureSource m_source;
    test::FakeDisplayCatalog m_display{{oneDisplay()}};
    WallpaperProvider m_provider;
};

TEST_F(BackgroundImageTest, WallpaperPicturesSharpAndBlurred)
{
    BackgroundRenderer renderer(&m_provider);
    BackgroundPresetData r;
    r.source = BackgroundPresetData::Source::image;
    EXPECT_FALSE(renderer.backgroundImage(r)) << "no snapshot yet, no desktop picture file";

    m_provider.refresh();
    const std::optional<QImage> sharp = renderer.backgroundImage(r);
    ASSERT_TRUE(sharp);
    EXPECT_EQ(sharp->pixel(5, 100), qRgb(0, 0, 0));

    r.imageKind = BackgroundPresetData::ImageKind::wallpaperBlurred;
    const std::optional<QImage> soft = renderer.backgroundImage(r);
    ASSERT_TRUE(soft);
    // Stripes 10 pixels wide under a sigma of 40 become an even grey.
    const QColor middle = soft->pixelColor(soft->width() / 2, soft->height() / 2);
    EXPECT_NEAR(middle.red(), 128, 12);
    EXPECT_NEAR(soft->width() / double(soft->height()), 2.0, 0.02) << "the picture keeps its shape";
    EXPECT_EQ(renderer.imageCacheSize(), 2) << "sharp and blurred are cached apart";

    // A new snapshot drops both wallpaper pictures but keeps a custom one.
    BackgroundPresetData custom;
    custom.source = BackgroundPresetData::Source::image;
    custom.imageKind = BackgroundPresetData::ImageKind::custom;
    custom.customImagePath = customFile(stripes({40, 20}));
    ASSERT_TRUE(renderer.backgroundImage(custom));
    EXPECT_EQ(renderer.imageCacheSize(), 3);
    m_source.picture = filled({400, 200}, Qt::red);
    m_provider.refresh();
    EXPECT_EQ(renderer.imageCacheSize(), 1);
    EXPECT_EQ(renderer.backgroundImage(r)->pixelColor(10, 10).red(), 255) << "the new snapshot, blurred";
}

TEST_F(BackgroundImageTest, CustomPictures)
{
    BackgroundRenderer renderer;
    BackgroundPresetData r;
    r.source = BackgroundPresetData::Source::image;
    r.imageKind = BackgroundPresetData::ImageKind::custom;
    EXPECT_FALSE(renderer.backgroundImage(r)) << "no path";
    r.customImagePath = m_dir.filePath(QStringLiteral("missing.png"));
    EXPECT_FALSE(renderer.backgroundImage(r));
    r.customImagePath = m_dir.path();
    EXPECT_FALSE(renderer.backgroundImage(r)) << "a folder is no picture";
    EXPECT_EQ(renderer.imageCacheSize(), 0) << "nothing is cached for no picture";

    r.customImagePath = customFile(filled({40, 20}, Qt::green));
    EXPECT_EQ(renderer.backgroundImage(r)->pixel(3, 3), qRgb(0, 255, 0));
    r.wallpaperBlur = true;
    EXPECT_TRUE(renderer.backgroundImage(r));
    EXPECT_EQ(renderer.imageCacheSize(), 2) << "the blurred picture under its path + #blur";
}

TEST_F(BackgroundImageTest, LoadedPicturesAreBounded)
{
    const QString large = customFile(filled({6400, 1600}, Qt::blue));
    const std::optional<QImage> picture = BackgroundRenderer::loadImage(large);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->size(), QSize(3200, 800));
    const QString small = customFile(filled({64, 32}, Qt::blue));
    EXPECT_EQ(BackgroundRenderer::loadImage(small)->size(), QSize(64, 32));

    const QString notAnImage = m_dir.filePath(QStringLiteral("notes.png"));
    QFile file(notAnImage);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a picture");
    file.close();
    EXPECT_FALSE(BackgroundRenderer::loadImage(notAnImage));
}

// A photo of 48 megapixels, as a camera writes it: what the interface must not decode while it paints.
QString largeJpeg(const QTemporaryDir &dir, QColor color)
{
    const QString path = dir.filePath(QStringLiteral("large-%1.jpg").arg(color.name().mid(1)));
    QImage photo(8000, 6000, QImage::Format_RGB32);
    photo.fill(color);
    EXPECT_TRUE(photo.save(path, "JPEG", 90));
    return path;
}

TEST_F(BackgroundImageTest, LargePictureDecodesOnAWorkerWhileThePreviousOneShows)
{
    BackgroundRenderer renderer;
    QSignalSpy arrived(&renderer, &BackgroundRenderer::pictureArrived);
    BackgroundPresetData r;
    r.source = BackgroundPresetData::Source::image;
    r.imageKind = BackgroundPresetData::ImageKind::custom;

    // Nothing shown before: the fallback colour stands in.
    r.customImagePath = largeJpeg(m_dir, Qt::blue);
    const std::optional<QImage> standIn = renderer.backgroundImage(r);
    ASSERT_TRUE(standIn) << "a picture that is on its way is no failure";
    EXPECT_EQ(standIn->pixel(0, 0) & 0xFFFFFF, BackgroundRenderer::fallbackColor);
    ASSERT_TRUE(test::waitUntil([&] { return arrived.count() == 1; }));
    const std::optional<QImage> blue = renderer.backgroundImage(r);
    ASSERT_TRUE(blue);
    EXPECT_EQ(blue->size(), QSize(3200, 2400)) << "decoded at the size needed, not at 8000 x 6000";
    EXPECT_NEAR(blue->pixelColor(1600, 1200).blue(), 255, 3);

    // The next large picture: the paint gets the blue one at once, then the red one arrives.
    r.customImagePath = largeJpeg(m_dir, Qt::red);
    QElapsedTimer paint;
    paint.start();
    const std::optional<QImage> meanwhile = renderer.backgroundImage(r);
    ASSERT_TRUE(meanwhile);
    EXPECT_EQ(meanwhile->cacheKey(), blue->cacheKey())
        << "the previous picture, without waiting for the decode";
    QFuture<void> loaded = renderer.whenLoaded(r);
    EXPECT_FALSE(loaded.isFinished()) << "a paint that asked " << paint.elapsed() << " ms ago";
    ASSERT_TRUE(test::waitUntil([&] { return loaded.isFinished(); }));
    EXPECT_EQ(arrived.count(), 2);
    const std::optional<QImage> red = renderer.backgroundImage(r);
    ASSERT_TRUE(red);
    EXPECT_NEAR(red->pixelColor(10, 10).red(), 255, 3);
    EXPECT_EQ(renderer.imageCacheSize(), 2);
}

// Files the interface must not decode while it paints, whatever their fate: a HEIC (whose size Qt's header
// reader cannot tell) and a large PNG whose data is damaged. Each shows the stand-in, then arrives or fails
// once; a failed one is not tried again on the next paint.
TEST_F(BackgroundImageTest, PicturesOfUnknownSizeAndLargeDamagedOnesDecodeOnAWorker)
{
    const std::optional<QByteArray> heic = HeifCodec::encode(filled({64, 48}, Qt::green), 72, 80);
    ASSERT_TRUE(heic) << "an HEVC encoder is part of the build";
    const QString heicPath = m_dir.filePath(QStringLiteral("photo.heic"));
    const QString damagedPath = m_dir.filePath(QStringLiteral("damaged.png"));
    for (const auto &[path, bytes] :
         {std::pair{heicPath, *heic},
          std::pair{damagedPath,
                    // 4000 x 3000 RGB announced, and data that is no deflate stream.
                    QByteArray::fromHex("89504e470d0a1a0a") +
                        test::pngChunk("IHDR", QByteArray::fromHex("00000fa000000bb80802000000")) +
                        test::pngChunk("IDAT", QByteArray("not a deflate stream at all")) +
                        test::pngChunk("IEND", {})}}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    struct Case
    {
        const char *name;
        QString path;
        std::optional<QRgb> arrives; // none: the decode fails
    };
    const Case cases[] = {
        {"a HEIC photo", heicPath, qRgb(0, 255, 0)},
        {"a large PNG with damaged data", damagedPath, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        BackgroundRenderer renderer;
        QSignalSpy arrived(&renderer, &BackgroundRenderer::pictureArrived);
        BackgroundPresetData r;
        r.source = BackgroundPresetData::Source::image;
        r.imageKind = BackgroundPresetData::ImageKind::custom;
        r.customImagePath = c.path;
        const std::optional<QImage> standIn = renderer.backgroundImage(r);
        ASSERT_TRUE(standIn) << "on its way, not failed";
        EXPECT_EQ(standIn->pixel(0, 0) & 0xFFFFFF, BackgroundRenderer::fallbackColor);
        QFuture<void> loaded = renderer.whenLoaded(r);
        ASSERT_TRUE(test::waitUntil([&] { return loaded.isFinished(); }));
        EXPECT_EQ(arrived.count(), 1) << "the stand-in gives way also after a failure";
        const std::optional<QImage> picture = renderer.backgroundImage(r);
        if (c.arrives) {
            ASSERT_TRUE(picture);
            EXPECT_NEAR(qGreen(picture->pixel(10, 10)), 255, 6);
            EXPECT_NEAR(qRed(picture->pixel(10, 10)), 0, 6);
        } else {
            EXPECT_FALSE(picture) << "no picture: the caller draws the fallback colour";
            EXPECT_TRUE(renderer.whenLoaded(r).isFinished()) << "not decoded again";
            QCoreApplication::processEvents();
            EXPECT_EQ(arrived.count(), 1);
        }
    }
}

TEST(BackgroundPicturesTest, ShrunkPictureIsKeptForTheNextPaint)
{
    const QImage picture = filled({2000, 1000}, Qt::darkCyan);
    QImage canvas(200, 100, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&canvas);
    const QImage first = BackgroundRenderer::reducedFor(picture, painter, QRectF(0, 0, 200, 100));
    EXPECT_EQ(first.size(), QSize(200, 100));
    EXPECT_EQ(BackgroundRenderer::reducedFor(picture, painter, QRectF(0, 0, 200, 100)).cacheKey(),
              first.cacheKey())
        << "the second paint reuses the averaged copy";
    EXPECT_EQ(BackgroundRenderer::reducedFor(picture, painter, QRectF(0, 0, 100, 50)).size(), QSize(100, 50))
        << "another size is another copy";

    ReducedPictureCache small(200 * 100 * 4);
    int made = 0;
    const auto reduce = [&] {
        ++made;
        return filled({200, 100}, Qt::red);
    };
    small.reduced(picture, {200, 100}, reduce);
    small.reduced(picture, {200, 100}, reduce);
    EXPECT_EQ(made, 1);
    small.reduced(picture, {201, 100}, reduce);
    EXPECT_EQ(small.count(), 1) << "bounded by bytes: the older copy went";
}

TEST_F(BackgroundImageTest, PicturesKeptForPaintsAreDroppedOnceUnusedForAPeriod)
{
    ManualScheduler scheduler;
    BackgroundRenderer renderer(&m_provider);
    renderer.releaseWhenIdle(scheduler);
    m_provider.refresh();
    BackgroundPresetData wallpaper;
    wallpaper.source = BackgroundPresetData::Source::image;
    const auto paint = [&] {
        ASSERT_TRUE(renderer.gradientImage(3, {1600, 900}));
        const std::optional<QImage> picture = renderer.backgroundImage(wallpaper);
        ASSERT_TRUE(picture);
        QImage canvas(100, 50, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&canvas);
        BackgroundRenderer::reducedFor(*picture, painter, QRectF(0, 0, 100, 50));
    };
    ReducedPictureCache::shared().clear();
    paint();
    ASSERT_EQ(renderer.gradientCacheSize(), 1);
    ASSERT_EQ(renderer.imageCacheSize(), 1);
    ASSERT_EQ(ReducedPictureCache::shared().count(), 1);

    // Painted again within each period: kept.
    for (int period = 0; period < 3; ++period) {
        scheduler.advance(BackgroundRenderer::idleReleaseMs - 1);
        paint();
        scheduler.advance(1);
        EXPECT_EQ(renderer.gradientCacheSize(), 1) << "period " << period;
    }
    EXPECT_EQ(scheduler.pending(), 1u) << "one check per period, not one per paint";

    // A whole period without a paint: all of them go, the shrunk copies too. No capture used a gradient, so
    // none is kept for the next one.
    ASSERT_TRUE(renderer.gradientImage(7, {900, 1600}));
    scheduler.advance(2 * BackgroundRenderer::idleReleaseMs);
    EXPECT_EQ(renderer.gradientCacheSize(), 0);
    EXPECT_EQ(renderer.imageCacheSize(), 0);
    EXPECT_EQ(ReducedPictureCache::shared().count(), 0);

    // The next paint makes them again, as the first did.
    paint();
    EXPECT_EQ(renderer.imageCacheSize(), 1);
    EXPECT_EQ(ReducedPictureCache::shared().count(), 1);

    // A capture's backdrop made on a worker and kept counts as a use and becomes the one kept (the next
    // capture's backdrop would wait for it), whatever a canvas painted after it.
    const QString captured = BackgroundRenderer::gradientKey(5, {800, 600});
    renderer.keepGradient(captured, BackgroundRenderer::renderGradient(5, {800, 600}));
    ASSERT_TRUE(renderer.gradientImage(7, {900, 1600}));
    scheduler.advance(2 * BackgroundRenderer::idleReleaseMs);
    EXPECT_EQ(renderer.gradientPictures().keys(), QStringList{captured});

    // So is one a capture found already made (a canvas painted it first).
    ASSERT_TRUE(renderer.gradientImage(7, {900, 1600}));
    BackgroundPresetData gradient;
    gradient.source = BackgroundPresetData::Source::gradient;
    BackdropSnapshot snapshot = BackdropSnapshot::take(&renderer, gradient, std::nullopt);
    CompositionPainter::Scene scene;
    scene.recipe = gradient;
    scene.gradientIndex = 7;
    scene.layout.enabled = true;
    scene.layout.canvas = QSizeF(900, 1600);
    snapshot.resolve(scene);
    snapshot.keepUsed(&renderer);
    scheduler.advance(2 * BackgroundRenderer::idleReleaseMs);
    EXPECT_EQ(renderer.gradientPictures().keys(),
              QStringList{BackgroundRenderer::gradientKey(7, {900, 1600})});

    scheduler.advance(2 * BackgroundRenderer::idleReleaseMs);
    EXPECT_EQ(scheduler.pending(), 0u) << "an idle agent is not woken again";
}

// A desktop that names its own picture file for each display and draws none.
class PictureFilePerDisplay final : public WallpaperSource
{
public:
    QMap<QString, QString> files;
    std::optional<QImage> drawnWallpaper(const QString &) override { return std::nullopt; }
    std::optional<QSize> displayPixelSize(const QString &) override { return std::nullopt; }
    std::optional<QString> wallpaperFile() override { return files.value(QStringLiteral("L")); }
    std::optional<QString> wallpaperFile(const QString &display) override { return files.value(display); }
};

TEST(BackgroundPicturesTest, DesktopPictureFileOfTheDisplayAskedFor)
{
    QTemporaryDir dir;
    DisplayInfo left = oneDisplay();
    DisplayInfo right;
    right.id = 2;
    right.name = QStringLiteral("R");
    PictureFilePerDisplay source;
    for (const auto &[name, color] : {std::pair{"L", Qt::green}, std::pair{"R", Qt::magenta}}) {
        const QString path = dir.filePath(QStringLiteral("%1.png").arg(QLatin1String(name)));
        ASSERT_TRUE(filled({40, 20}, color).save(path));
        source.files.insert(QLatin1String(name), path);
    }
    test::FakeDisplayCatalog displays{{left, right}};
    WallpaperProvider provider(
        source, [] { return true; }, displays);
    provider.refresh();
    BackgroundRenderer renderer(&provider);
    BackgroundPresetData r;
    r.source = BackgroundPresetData::Source::image;

    struct Case
    {
        const char *name;
        std::optional<quint32> display;
        QRgb expected;
    };
    const Case cases[] = {
        {"the primary display when none is named", std::nullopt, qRgb(0, 255, 0)},
        {"the left display", 1u, qRgb(0, 255, 0)},
        {"the right display", 2u, qRgb(255, 0, 255)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<QImage> picture = renderer.backgroundImage(r, c.display);
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->pixel(3, 3), c.expected);
    }
}

TEST(BackgroundBlurTest, BlurApproximatesAGaussianOfSigma40)
{
    // A sharp vertical edge: a Gaussian of sigma 40 rises from 16 % to 84 % over 2 sigma (80 pixels).
    QImage edge = filled({800, 100}, Qt::black);
    QPainter(&edge).fillRect(400, 0, 400, 100, Qt::white);
    const QImage soft = BackgroundRenderer::blurred(edge);
    const double scale = double(soft.width()) / edge.width();
    const auto level = [&](int x) { return soft.pixelColor(int(x * scale), soft.height() / 2).redF(); };
    EXPECT_NEAR(level(360), 0.16, 0.05);
    EXPECT_NEAR(level(440), 0.84, 0.05);
    EXPECT_LT(level(200), 0.01) << "clamped edges: no darkening or lightening from outside";
    EXPECT_GT(level(780), 0.99);
}

} // namespace
} // namespace quillo
