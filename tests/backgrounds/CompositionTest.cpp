// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "BackgroundTestSupport.h"
#include "annotation/EditorDocument.h"
#include "backgrounds/AutoBackgroundProcessor.h"
#include "backgrounds/BackgroundRenderer.h"
#include "backgrounds/Composer.h"
#include "backgrounds/CompositionPainter.h"
#include "backgrounds/SpareCanvas.h"
#include "backgrounds/TrimCache.h"
#include "capture/PipelineTestSupport.h"
#include "capture/ScreenCatalog.h"
#include "core/EncodedOrigin.h"
#include "core/MeshGradientPreset.h"
#include "core/Preferences.h"
#include "imaging/ImageOps.h"
#include "support/FakeDisplayCatalog.h"
#include "support/FakePipelineNeighbours.h"

#include <QColorSpace>
#include <QDir>
#include <QPainter>
#include <QTemporaryDir>

#include <cstring>
#include <numeric>

#include <gtest/gtest.h>

#include "ScreenCorpus.h"

namespace quillo {
namespace {

using test::filled;

// A recipe on a plain green card, so that every probe knows what lies behind the screenshot.
BackgroundPresetData onGreen(double padding = 20)
{
    BackgroundPresetData r;
    r.source = BackgroundPresetData::Source::color;
    r.colorHex = 0x00FF00;
    r.padding = padding;
    r.shadow = 0;
    return r;
}

struct Probe
{
    QPoint at;
    QColor expected;
    int tolerance = 2;
};

void expectProbes(const QImage &image, const QList<Probe> &probes)
{
    for (const Probe &p : probes) {
        SCOPED_TRACE(QStringLiteral("at %1,%2").arg(p.at.x()).arg(p.at.y()).toStdString());
        const QColor actual = image.pixelColor(p.at);
        EXPECT_NEAR(actual.red(), p.expected.red(), p.tolerance);
        EXPECT_NEAR(actual.green(), p.expected.green(), p.tolerance);
        EXPECT_NEAR(actual.blue(), p.expected.blue(), p.tolerance);
        EXPECT_NEAR(actual.alpha(), p.expected.alpha(), p.tolerance);
    }
}

class CompositionTest : public ::testing::Test
{
protected:
    QImage compose(const QImage &image, double scale, const BackgroundPresetData &recipe)
    {
        const Result<QImage> composed =
            AutoBackgroundProcessor::compose(m_painter, image, scale, recipe, std::nullopt);
        EXPECT_TRUE(composed) << (composed ? "" : composed.error().detail.toStdString());
        return composed ? *composed : QImage();
    }

    BackgroundRenderer m_pictures;
    CompositionPainter m_painter{m_pictures};
};

TEST_F(CompositionTest, PicturesKeepNoLayerAndRedrawsKeepTheirs)
{
    BackgroundPresetData recipe = onGreen(40);
    recipe.shadow = 0.5;
    const QImage image = filled({400, 300}, Qt::red);
    const QImage first = compose(image, 1, recipe);
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(m_painter.keptLayerBytes(), 0) << "a picture's backdrop is painted in place and not kept";
    EXPECT_EQ(compose(image, 1, recipe), first) << "the same picture again, without a kept layer";

    // A canvas redrawing keeps one layer of its own size and draws from it again.
    const QRectF shot(QPointF(40, 40), QSizeF(image.size()));
    CompositionPainter::Scene scene;
    scene.recipe = recipe;
    scene.layout = {QSizeF(480, 380), shot, true};
    scene.image = image;
    scene.imageRect = shot;
    QImage target(scene.layout.canvas.toSize(), QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&target);
    m_painter.draw(painter, scene, 1);
    m_painter.draw(painter, scene, 1);
    painter.end();
    EXPECT_EQ(m_painter.keptLayerBytes(), qint64(target.sizeInBytes()));
}

TEST_F(CompositionTest, ShotStylingRoundsBordersAndOutlines)
{
    // A red 100 x 60 screenshot at (20, 20) on green.
    const QColor red(255, 0, 0), green(0, 255, 0);
    // Red under black at 12 %: the half-point line is centred on the edge, a quarter of its pixel row.
    const QColor hairlineRed(247, 0, 0);
    struct Case
    {
        const char *name;
        bool round, shotShadow;
        double corners, shadow, inset;
        QList<Probe> probes;
    };
    const Case cases[] = {
        {"rounded corners cut the screenshot",
         true,
         false,
         12,
         0,
         0,
         {{{21, 21}, green}, {{70, 50}, red}, {{118, 78}, green}}},
        {"no rounding and no shadow: no hairline",
         false,
         false,
         12,
         0,
         0,
         {{{20, 20}, red}, {{70, 20}, red}, {{119, 79}, red}, {{19, 50}, green}}},
        {"shadow on at 0: the hairline alone",
         false,
         true,
         0,
         0,
         0,
         {{{70, 20}, hairlineRed}, {{70, 21}, red}, {{70, 95}, green}}},
        {"rounding without shadow draws the hairline too", true, false, 12, 0, 0, {{{70, 20}, hairlineRed}}},
        {"shadow falls below",
         false,
         true,
         0,
         0.5,
         0,
         {{{70, 95}, QColor(0, 170, 0), 25}, {{70, 5}, QColor(0, 243, 0), 6}}},
        {"inner border: 6 wide, white at 35 %",
         true,
         false,
         12,
         0,
         6,
         {{{70, 23}, QColor(255, 89, 89), 4}, {{70, 28}, red}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        BackgroundPresetData r = onGreen();
        r.shotRound = c.round;
        r.shotShadow = c.shotShadow;
        r.corners = c.corners;
        r.shadow = c.shadow;
        r.inset = c.inset;
        const QImage composed = compose(filled({100, 60}, red), 1, r);
        ASSERT_EQ(composed.size(), QSize(140, 100));
        expectProbes(composed, c.probes);
    }
}

TEST_F(CompositionTest, BackdropsBySource)
{
    struct Case
    {
        const char *name;
        BackgroundPresetData::Source source;
        QColor corner;
    };
    const Case cases[] = {
        {"colour", BackgroundPresetData::Source::color, QColor(0, 255, 0)},
        {"image without a picture: lavender", BackgroundPresetData::Source::image, QColor(0xDD, 0xD6, 0xFE)},
        {"none: transparent", BackgroundPresetData::Source::none, QColor(0, 0, 0, 0)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        BackgroundPresetData r = onGreen();
        r.source = c.source;
        const QImage picture = compose(filled({100, 60}, Qt::red), 1, r);
        expectProbes(picture, {{{2, 2}, c.corner}, {{70, 50}, QColor(255, 0, 0)}});
        // A picture without a transparent pixel comes out opaque, its bits as painted: every alpha full.
        const bool transparent = c.corner.alpha() < 255;
        EXPECT_EQ(picture.hasAlphaChannel(), transparent);
        bool allFull = true;
        for (int y = 0; y < picture.height(); ++y) {
            const auto *pixels = reinterpret_cast<const QRgb *>(picture.constScanLine(y));
            allFull = allFull &&
                      std::all_of(pixels, pixels + picture.width(), [](QRgb p) { return qAlpha(p) == 255; });
        }
        EXPECT_EQ(allFull, !transparent);
    }
    BackgroundPresetData gradient = onGreen();
    gradient.source = BackgroundPresetData::Source::gradient;
    gradient.matchBackground = false;
    gradient.gradientIndex = 11; // Graphite: dark
    EXPECT_LT(compose(filled({100, 60}, Qt::red), 1, gradient).pixelColor(2, 2).lightness(), 80);
}

TEST_F(CompositionTest, DeviceScreensClipTheScreenshotAndFillBehindIt)
{
    // A screenshot with transparent corners: the phone shows black behind them, the browser white.
    QImage rounded = filled({200, 400}, Qt::transparent);
    {
        QPainter painter(&rounded);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(Qt::red);
        painter.setPen(Qt::NoPen);
        painter.drawRoundedRect(QRectF(0, 0, 200, 400), 40, 40);
    }
    struct Case
    {
        const char *name;
        DeviceFrame device;
        QColor behind;
    };
    for (const Case &c :
         {Case{"phone", DeviceFrame::iPhone, Qt::black}, Case{"browser", DeviceFrame::browser, Qt::white}}) {
        SCOPED_TRACE(c.name);
        BackgroundPresetData r = onGreen(10);
        r.device = c.device;
        const CompositionLayout layout = BackgroundRenderer::layout(r, {200, 400});
        const QImage composed = compose(rounded, 1, r);
        const QPoint screen = layout.content.topLeft().toPoint();
        // (10, 10) into the screen lies outside the card's rounding (40) but inside the screen's (26 or
        // none).
        expectProbes(composed,
                     {{screen + QPoint(100, 200), QColor(255, 0, 0)}, {screen + QPoint(10, 10), c.behind}});
    }
}

TEST_F(CompositionTest, FixedWidthAspectsAndScale)
{
    struct Case
    {
        const char *name;
        AspectPreset aspect;
        double scale;
        int width;
    };
    const Case cases[] = {
        {"X post at scale 1", AspectPreset::xPost, 1, 1200},
        {"X post at scale 2", AspectPreset::xPost, 2, 1200},
        {"Mac App Store", AspectPreset::appStore, 2, 2880},
        {"16:9 at the screenshot's scale", AspectPreset::sixteenNine, 2, 811}, // 2 x 228 x 16 / 9
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        BackgroundPresetData r = onGreen(64);
        r.aspect = c.aspect;
        const QImage composed = compose(filled({200, 200}, Qt::red), c.scale, r);
        EXPECT_EQ(composed.width(), c.width);
        if (aspectRatio(c.aspect)) {
            EXPECT_NEAR(double(composed.width()) / composed.height(), *aspectRatio(c.aspect), 0.01);
        }
    }
}

TEST_F(CompositionTest, PicturesPaintedInBandsEqualOnePass)
{
    // A picture large enough is painted in bands on several threads; an overlay keeps it in one pass.
    const auto onePass = [](QPainter &) {};
    BackgroundPresetData wallpaper;
    wallpaper.source = BackgroundPresetData::Source::image;
    BackgroundPresetData xPost;
    xPost.aspect = AspectPreset::xPost;
    BackgroundPresetData appStore;
    appStore.aspect = AspectPreset::appStore;
    struct Case
    {
        const char *name;
        ScreenCorpus::Kind kind;
        QSize size;
        double scale;
        BackgroundPresetData recipe;
        std::optional<QImage> backdrop;
    };
    const Case cases[] = {
        {"default recipe", ScreenCorpus::Kind::interface, {1920, 1080}, 1, {}, std::nullopt},
        {"default recipe at scale 2", ScreenCorpus::Kind::desktop, {1600, 1000}, 2, {}, std::nullopt},
        {"transparent window", ScreenCorpus::Kind::window, {1280, 800}, 1, {}, std::nullopt},
        {"X post, shrunk", ScreenCorpus::Kind::interface, {1920, 1080}, 1, xPost, std::nullopt},
        {"App Store, enlarged", ScreenCorpus::Kind::photo, {1280, 800}, 1, appStore, std::nullopt},
        {"desktop picture",
         ScreenCorpus::Kind::interface,
         {1280, 800},
         1,
         wallpaper,
         ScreenCorpus::make(ScreenCorpus::Kind::desktop, {1000, 700})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Result<CompositionPainter::Scene> scene = AutoBackgroundProcessor::sceneOf(
            ScreenCorpus::make(c.kind, c.size), c.scale, c.recipe, std::nullopt);
        ASSERT_TRUE(scene);
        if (c.backdrop)
            scene->backdrop = c.backdrop;
        const double pixelsPerPoint = CompositionPainter::outputScale(scene->recipe, scene->layout, c.scale);
        const Result<QImage> banded = m_painter.render(*scene, pixelsPerPoint);
        const Result<QImage> whole = m_painter.render(*scene, pixelsPerPoint, onePass);
        // The shadow made beside the analysis of the screenshot, as the pipeline makes it.
        Result<CompositionPainter::Scene> early = AutoBackgroundProcessor::sceneOf(
            ScreenCorpus::make(c.kind, c.size), c.scale, c.recipe, std::nullopt, true);
        ASSERT_TRUE(early);
        EXPECT_TRUE(early->shadow);
        early->backdrop = scene->backdrop;
        const Result<QImage> alongside = m_painter.render(*early, pixelsPerPoint);
        // A spare canvas holds whatever its memory held before.
        const Result<QImage> onSpare = m_painter.render(*scene, pixelsPerPoint, {}, [](QSize pixels) {
            QImage used(pixels, QImage::Format_ARGB32_Premultiplied);
            used.fill(qRgba(40, 0, 40, 90));
            return used;
        });
        ASSERT_TRUE(banded && whole && alongside && onSpare);
        for (const QImage *picture : {&*banded, &*alongside, &*onSpare}) {
            ASSERT_EQ(picture->size(), whole->size());
            qint64 differing = 0;
            for (int y = 0; y < whole->height(); ++y) {
                const auto *a = reinterpret_cast<const QRgb *>(picture->constScanLine(y));
                const auto *b = reinterpret_cast<const QRgb *>(whole->constScanLine(y));
                differing += std::inner_product(a, a + whole->width(), b, qint64(0), std::plus<>(),
                                                [](QRgb p, QRgb q) { return p != q ? 1 : 0; });
            }
            EXPECT_EQ(differing, 0) << (picture == &*banded    ? "banded"
                                        : picture == &*onSpare ? "on a used canvas"
                                                               : "shadow made beforehand")
                                    << ", of " << whole->width() << "x" << whole->height();
        }
    }
}

TEST_F(CompositionTest, OpaqueScreenshotsLeaveOutOnlyWhatTheyHide)
{
    // The backdrop and the shadow are not drawn under an opaque screenshot. The same pixels with an alpha
    // channel are drawn in full beneath, so the two pictures may differ only by the rounding of resampling
    // that starts elsewhere on a row; a hole too large shows as missing backdrop.
    BackgroundPresetData square;
    square.shotRound = false;
    BackgroundPresetData round;
    round.corners = 40;
    BackgroundPresetData tight;
    tight.padding = 0;
    struct Case
    {
        const char *name;
        double scale;
        BackgroundPresetData recipe;
    };
    const Case cases[] = {
        {"default recipe", 1, {}},     {"default recipe at scale 2", 2, {}},
        {"square corners", 1, square}, {"large corners at scale 3", 3, round},
        {"no padding", 1, tight},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QImage opaque =
            ScreenCorpus::make(ScreenCorpus::Kind::desktop, {900, 600}).convertToFormat(QImage::Format_RGB32);
        const QImage withAlpha = opaque.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        const Result<QImage> left =
            AutoBackgroundProcessor::compose(m_painter, opaque, c.scale, c.recipe, std::nullopt);
        const Result<QImage> drawn =
            AutoBackgroundProcessor::compose(m_painter, withAlpha, c.scale, c.recipe, std::nullopt);
        ASSERT_TRUE(left && drawn);
        ASSERT_EQ(left->size(), drawn->size());
        int worst = 0;
        for (int y = 0; y < drawn->height(); ++y) {
            const auto *a = reinterpret_cast<const QRgb *>(left->constScanLine(y));
            const auto *b = reinterpret_cast<const QRgb *>(drawn->constScanLine(y));
            for (int x = 0; x < drawn->width(); ++x) {
                worst =
                    std::max({worst, std::abs(qRed(a[x]) - qRed(b[x])), std::abs(qGreen(a[x]) - qGreen(b[x])),
                              std::abs(qBlue(a[x]) - qBlue(b[x])), std::abs(qAlpha(a[x]) - qAlpha(b[x]))});
            }
        }
        EXPECT_LE(worst, 2) << "of " << drawn->width() << "x" << drawn->height();
    }
}

// A tall scrolling capture is joined three bytes a pixel: its composition (the matching gradient read from
// its colours, the rounded screenshot drawn from its rows) is the one its 32-bit twin gets, pixel for pixel.
TEST_F(CompositionTest, ThreeBytePicturesComposeAsTheir32BitTwins)
{
    BackgroundPresetData square;
    square.shotRound = false;
    const std::pair<const char *, BackgroundPresetData> recipes[] = {{"default recipe", {}},
                                                                     {"square corners", square}};
    const QImage desktop = ScreenCorpus::make(ScreenCorpus::Kind::desktop, {900, 600});
    const QImage twin = desktop.convertToFormat(QImage::Format_RGB32);
    const QImage threeBytes = desktop.convertToFormat(QImage::Format_RGB888);
    for (const auto &[name, recipe] : recipes) {
        SCOPED_TRACE(name);
        const Result<QImage> expected =
            AutoBackgroundProcessor::compose(m_painter, twin, 1, recipe, std::nullopt);
        const Result<QImage> composed =
            AutoBackgroundProcessor::compose(m_painter, threeBytes, 1, recipe, std::nullopt);
        ASSERT_TRUE(expected && composed);
        EXPECT_EQ(composed->format(), expected->format());
        EXPECT_TRUE(*composed == *expected) << "the pictures differ";
    }
}

// A picture too large for a spare canvas is painted three bytes a pixel when nothing drawn can leave a
// see-through pixel, and looks exactly as its 32-bit twin; anything that may leave one stays 32-bit.
TEST_F(CompositionTest, LargeOpaquePicturesArePaintedThreeBytesAPixel)
{
    BackgroundPresetData colour = onGreen(30);
    colour.shadow = 0.4;
    BackgroundPresetData wallpaper;
    wallpaper.source = BackgroundPresetData::Source::image;
    BackgroundPresetData none;
    none.source = BackgroundPresetData::Source::none;
    BackgroundPresetData phone;
    phone.device = DeviceFrame::iPhone;
    QImage seeThroughPicture = ScreenCorpus::make(ScreenCorpus::Kind::desktop, {800, 500});
    seeThroughPicture.fill(qRgba(0, 0, 0, 0));
    const QImage interface = ScreenCorpus::make(ScreenCorpus::Kind::interface, {900, 600});
    const QImage window = ScreenCorpus::make(ScreenCorpus::Kind::window, {900, 600});
    struct Case
    {
        const char *name;
        QImage image;
        double scale;
        BackgroundPresetData recipe;
        std::optional<QImage> backdrop;
        bool threeBytes;
    };
    const Case cases[] = {
        {"default recipe, joined three bytes",
         interface.convertToFormat(QImage::Format_RGB888),
         1,
         {},
         {},
         true},
        {"default recipe at scale 2", interface.convertToFormat(QImage::Format_RGB32), 2, {}, {}, true},
        {"colour with a shadow", interface.convertToFormat(QImage::Format_RGB888), 1, colour, {}, true},
        {"device frame", interface.convertToFormat(QImage::Format_RGB32), 1, phone, {}, true},
        {"desktop picture", interface.convertToFormat(QImage::Format_RGB32), 1, wallpaper,
         ScreenCorpus::make(ScreenCorpus::Kind::desktop, {800, 500}).convertToFormat(QImage::Format_RGB32),
         true},
        {"missing desktop picture", interface.convertToFormat(QImage::Format_RGB32), 1, wallpaper, QImage(),
         true},
        {"see-through desktop picture", interface.convertToFormat(QImage::Format_RGB32), 1, wallpaper,
         seeThroughPicture, false},
        {"no backdrop", interface.convertToFormat(QImage::Format_RGB32), 1, none, {}, false},
        {"screenshot with alpha", window, 1, {}, {}, false},
    };
    CompositionPainter threeBytesAbove(m_pictures);
    threeBytesAbove.setThreeBytesAbove(0);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Result<CompositionPainter::Scene> scene =
            AutoBackgroundProcessor::sceneOf(c.image, c.scale, c.recipe, std::nullopt);
        ASSERT_TRUE(scene);
        if (c.backdrop)
            scene->backdrop = c.backdrop;
        const double pixelsPerPoint = CompositionPainter::outputScale(scene->recipe, scene->layout, c.scale);
        const Result<QImage> expected = m_painter.render(*scene, pixelsPerPoint);
        const Result<QImage> composed = threeBytesAbove.render(*scene, pixelsPerPoint);
        ASSERT_TRUE(expected && composed);
        if (!c.threeBytes) {
            EXPECT_TRUE(*composed == *expected) << "the pictures differ";
            EXPECT_NE(composed->format(), QImage::Format_RGB888);
            continue;
        }
        ASSERT_EQ(expected->format(), QImage::Format_RGB32) << "its 32-bit twin is opaque";
        ASSERT_EQ(composed->format(), QImage::Format_RGB888);
        EXPECT_EQ(composed->colorSpace(), expected->colorSpace());
        EXPECT_TRUE(*composed == expected->convertToFormat(QImage::Format_RGB888)) << "the pictures differ";
        // A drawn-over overlay is the caller's and may clear pixels.
        const Result<QImage> overlaid = threeBytesAbove.render(*scene, pixelsPerPoint, [](QPainter &) {});
        ASSERT_TRUE(overlaid);
        EXPECT_NE(overlaid->format(), QImage::Format_RGB888);
    }

    // By default the bound is the spare canvas: a picture beyond it even at three bytes a pixel is painted
    // so; one beyond it only at four stays 32-bit (a spare readied for its three bytes would never be taken).
    for (const int height : {7000, 9000}) {
        const QImage image =
            filled({2500, height}, QColor(30, 90, 200)).convertToFormat(QImage::Format_RGB32);
        const Result<QImage> composed = compose(image, 1, colour);
        ASSERT_TRUE(composed);
        const bool beyondSpare = qint64(composed->width()) * composed->height() * 3 > SpareCanvas::maxBytes;
        EXPECT_EQ(beyondSpare, height == 9000);
        EXPECT_EQ(composed->format(), beyondSpare ? QImage::Format_RGB888 : QImage::Format_RGB32);
    }
}

// One-pixel black and white columns: shrunk by averaging they are an even grey; sampled they beat into
// bands of black and white.
QImage stripes(QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < size.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            line[x] = x % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
    }
    return image;
}

// The grey levels along a row, against the reference average of 127.5.
void expectEvenGrey(const QImage &image, const QRect &area)
{
    int worst = 0;
    for (int x = area.left(); x <= area.right(); ++x) {
        for (int y : {area.top(), area.center().y(), area.bottom()})
            worst = std::max(worst, std::abs(qGray(image.pixel(x, y)) - 128));
    }
    EXPECT_LE(worst, 24) << "a pixel strays this far from the stripes' average";
}

TEST_F(CompositionTest, ScreenshotsShrunkIntoFixedSizeFramesAreAveraged)
{
    BackgroundPresetData r = onGreen(64);
    r.aspect = AspectPreset::xPost;
    r.shotRound = false;
    r.shotShadow = false;
    r.inset = 0;
    const QImage composed = compose(stripes({3001, 1500}), 1, r);
    ASSERT_EQ(composed.width(), 1200);
    const QPoint centre(composed.width() / 2, composed.height() / 2);
    expectEvenGrey(composed, QRect(centre - QPoint(60, 30), QSize(120, 60)));
}

TEST(BackgroundDrawingTest, PictureBackdropsShrunkOnTheCanvasAreAveraged)
{
    QImage canvas(97, 61, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::red);
    QPainter painter(&canvas);
    BackgroundRenderer::drawAspectFill(stripes({613, 380}), painter, QRectF(0, 0, 97, 61));
    painter.end();
    expectEvenGrey(canvas, QRect(2, 2, 93, 57));
}

TEST_F(CompositionTest, OversizedPicturesAreRefusedWithAMessage)
{
    const Result<QSize> fine = CompositionPainter::bitmapSize({1000.4, 500.5}, 2);
    ASSERT_TRUE(fine);
    EXPECT_EQ(*fine, QSize(2001, 1001)) << "halves away from zero";
    struct Case
    {
        const char *name;
        QSizeF canvas;
        double scale;
    };
    const Case cases[] = {
        {"wider than the raster engine", {40000, 10}, 1},
        {"too many pixels", {20000, 20000}, 1},
        {"not a number", {qQNaN(), 10}, 1},
        {"below one pixel", {0.4, 10}, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Result<QSize> size = CompositionPainter::bitmapSize(c.canvas, c.scale);
        ASSERT_FALSE(size);
        EXPECT_FALSE(size.error().userText.isEmpty());
    }
    // A 33000-pixel-wide strip on its background would be 33128 pixels wide.
    const Result<QImage> strip = AutoBackgroundProcessor::compose(m_painter, filled({33000, 1}, Qt::red), 1,
                                                                  onGreen(64), std::nullopt);
    ASSERT_FALSE(strip);
    EXPECT_TRUE(strip.error().userText.contains(QStringLiteral("33128")))
        << strip.error().userText.toStdString();
}

// An editor document over an image, composed through the document's own entry points.
class DocumentCompositionTest : public ::testing::Test
{
protected:
    DocumentCompositionTest()
        : m_capture(CaptureResult::create(filled({100, 60}, Qt::red), 1, CaptureResult::Kind::area))
    {
    }

    EditorDocument &document(const BackgroundPresetData &recipe, const QList<Annotation> &annotations = {},
                             const EdgeInsets &expansion = {})
    {
        EditorSettings settings;
        settings.render.objectShadow = false;
        m_document = std::make_unique<EditorDocument>(*m_capture, settings);
        EditorState state = m_document->state();
        state.background = recipe;
        state.annotations = annotations;
        state.expansion = expansion;
        m_document->setState(state);
        return *m_document;
    }

    QImage render(EditorDocument &doc)
    {
        const Result<QImage> image = m_composer.renderImage(doc);
        EXPECT_TRUE(image);
        return image ? *image : QImage();
    }

    // A blue box over the whole image and beyond.
    static Annotation cover()
    {
        return Annotation::make(Tool::filledRect, {-30, -30}, {130, 90}, 0x0000FF, StrokeSize::m);
    }

    std::shared_ptr<CaptureResult> m_capture;
    std::unique_ptr<EditorDocument> m_document;
    BackgroundRenderer m_pictures;
    TrimCache m_trims;
    Composer m_composer{m_pictures, m_trims};
};

TEST_F(DocumentCompositionTest, AnnotationsAreClippedLikeTheScreenshot)
{
    const QColor blue(0, 0, 255), green(0, 255, 0), clear(0, 0, 0, 0);
    BackgroundPresetData off = onGreen();
    off.enabled = false;
    struct Case
    {
        const char *name;
        BackgroundPresetData recipe;
        EdgeInsets expansion;
        QSize size;
        QList<Probe> probes;
    };
    const Case cases[] = {
        {"rounded corners cut annotations too",
         onGreen(),
         {},
         {140, 100},
         {{{21, 21}, green}, {{70, 50}, blue}, {{10, 50}, green}}},
        {"a grown canvas clips to the whole content",
         onGreen(),
         {10, 0, 0, 0},
         {140, 110},
         {{{21, 21}, blue}, {{70, 25}, blue}, {{10, 50}, green}}},
        {"background off: clipped to the canvas", off, {}, {100, 60}, {{{0, 0}, blue}, {{99, 59}, blue}}},
        {"background off with a grown canvas: transparent beside the image",
         off,
         {0, 20, 0, 0},
         {120, 60},
         {{{5, 30}, blue}, {{30, 30}, blue}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QImage image = render(document(c.recipe, {cover()}, c.expansion));
        ASSERT_EQ(image.size(), c.size);
        expectProbes(image, c.probes);
    }
    // Without annotations the grown area of a document without background stays transparent.
    expectProbes(render(document(off, {}, {0, 20, 0, 0})), {{{5, 30}, clear}, {{30, 30}, QColor(255, 0, 0)}});
}

// The canvas draws onto its own painter; zoomed far in, the backdrop, shadow and body are painted straight
// onto it instead of through a layer of the zoomed size, and look the same.
TEST_F(DocumentCompositionTest, DeepZoomDrawsWithoutALayer)
{
    BackgroundPresetData r = onGreen(40);
    r.shadow = 0.5;
    r.device = DeviceFrame::iPad;
    EditorDocument &doc = document(r);
    const CompositionLayout layout = m_composer.makeCompositionLayout(doc);
    const auto drawn = [&](double deviceScale) {
        QImage target(layout.canvas.toSize(), QImage::Format_ARGB32_Premultiplied);
        target.fill(Qt::transparent);
        QPainter painter(&target);
        m_composer.drawComposition(doc, layout, painter, std::nullopt, std::nullopt, std::nullopt,
                                   deviceScale);
        return target;
    };
    const QImage layered = drawn(1);
    const QImage deep = drawn(100); // a layer would be 100 x 100 times the canvas
    const QPoint screen = layout.content.topLeft().toPoint();
    const QPoint body = screen - QPoint(5, 5);
    const QPoint shadow(int(layout.content.center().x()), int(layout.content.bottom()) + 25);
    for (const QPoint at : {QPoint(2, 2), screen + QPoint(50, 30), body, shadow}) {
        SCOPED_TRACE(QStringLiteral("at %1,%2").arg(at.x()).arg(at.y()).toStdString());
        const QColor a = layered.pixelColor(at), b = deep.pixelColor(at);
        EXPECT_NEAR(a.red(), b.red(), 6);
        EXPECT_NEAR(a.green(), b.green(), 6);
        EXPECT_NEAR(a.blue(), b.blue(), 6);
    }
    EXPECT_LT(deep.pixelColor(shadow).green(), 240) << "the shadow is there";
}

TEST_F(DocumentCompositionTest, ExportScaleAndFixedWidths)
{
    m_capture = CaptureResult::create(filled({200, 120}, Qt::red), 2, CaptureResult::Kind::area);
    BackgroundPresetData r = onGreen(64);
    EXPECT_EQ(render(document(r)).width(), 2 * (100 + 128));
    r.aspect = AspectPreset::xPost;
    EXPECT_EQ(render(document(r)).width(), 1200);
    r.enabled = false;
    EXPECT_EQ(render(document(r)).size(), QSize(200, 120)) << "background off: the aspect is ignored";
}

// Two captures that differ only under a box, in a way its mosaic cannot see (each cell holds as many black
// as white pixels in both): any difference between their exports is a covered pixel showing through. Every
// export size is tried: the document's own, the fixed-width aspects above it, and a device's screen.
TEST_F(DocumentCompositionTest, RedactionsHoldAtEveryExportSize)
{
    const QRect covered(20, 20, 80, 60); // (10, 10)-(50, 40) pt at scale 2
    const auto capture = [&](int phase) {
        QImage image = filled({160, 120}, Qt::white);
        for (int y = covered.top(); y <= covered.bottom(); ++y)
            for (int x = covered.left(); x <= covered.right(); ++x)
                image.setPixel(x, y, (x + y + phase) % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
        return CaptureResult::create(image, 2, CaptureResult::Kind::area);
    };
    const auto box = [](Tool tool, BlurMode mode) {
        Annotation a = Annotation::make(tool, {10, 10}, {50, 40}, 0xFF0000, StrokeSize::m);
        a.blurMode = mode;
        return a;
    };
    BackgroundPresetData off = onGreen();
    off.enabled = false;
    QList<std::pair<std::string, BackgroundPresetData>> recipes{{"background off", off}};
    for (const AspectPreset aspect : enumCases<AspectPreset>()) {
        BackgroundPresetData r = onGreen(16);
        r.aspect = aspect;
        recipes.append({"on " + enumLabel(aspect).toStdString(), r});
    }
    BackgroundPresetData device = onGreen(16);
    device.device = DeviceFrame::iPad;
    recipes.append({"in a device", device});
    for (const Annotation &a : {box(Tool::blur, BlurMode::secure), box(Tool::pixelate, BlurMode::smooth)}) {
        for (const auto &[name, recipe] : recipes) {
            SCOPED_TRACE(enumLabel(a.tool).toStdString() + ", " + name);
            m_capture = capture(0);
            const QImage first = render(document(recipe, {a}));
            m_capture = capture(1);
            const QImage second = render(document(recipe, {a}));
            ASSERT_EQ(first.size(), second.size());
            int differing = 0;
            for (int y = 0; y < first.height(); ++y)
                for (int x = 0; x < first.width(); ++x)
                    differing += first.pixel(x, y) != second.pixel(x, y) ? 1 : 0;
            EXPECT_EQ(differing, 0) << first.width() << " px wide";
        }
    }
}

TEST_F(DocumentCompositionTest, AutoBalanceTrimsOnlyWhereTheImageEndsTheCanvas)
{
    QImage framed = filled({100, 100}, Qt::white);
    QPainter(&framed).fillRect(10, 10, 80, 80, Qt::red);
    m_capture = CaptureResult::create(framed, 1, CaptureResult::Kind::area);
    BackgroundPresetData r = onGreen(20);
    r.autoBalance = true;
    EXPECT_EQ(m_composer.makeCompositionLayout(document(r)).canvas, QSizeF(120, 120));
    const CompositionLayout grown = m_composer.makeCompositionLayout(document(r, {}, {0, 30, 0, 0}));
    EXPECT_EQ(grown.canvas, QSizeF(160, 120)) << "the left border is kept: the canvas was grown there";
    EXPECT_EQ(m_trims.computations(), 1) << "one analysis for one image";
}

TEST_F(DocumentCompositionTest, TrimCacheEmptiesWhenFull)
{
    BackgroundPresetData r = onGreen();
    r.autoBalance = true;
    QList<std::shared_ptr<CaptureResult>> captures;
    for (int i = 0; i < 7; ++i) {
        captures << CaptureResult::create(filled({10 + i, 10}, Qt::red), 1, CaptureResult::Kind::area);
        m_capture = captures.last();
        m_composer.makeCompositionLayout(document(r));
    }
    EXPECT_EQ(m_trims.computations(), 7);
    m_capture = captures.first();
    m_composer.makeCompositionLayout(document(r));
    EXPECT_EQ(m_trims.computations(), 8) << "the seventh image emptied the table";
    m_capture = captures.last();
    m_composer.makeCompositionLayout(document(r));
    EXPECT_EQ(m_trims.computations(), 8);
}

// Every gradient preset and every device frame, rendered for review into <build>/screenshots/backgrounds.
TEST_F(CompositionTest, RendersExamplesOfEveryPresetAndFrame)
{
    const QString folder = QStringLiteral(QUILLO_SCREENSHOT_DIR "/backgrounds");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QImage wide = ScreenCorpus::make(ScreenCorpus::Kind::interface, {960, 600});
    const QImage tall = ScreenCorpus::make(ScreenCorpus::Kind::interface, {390, 844});
    const QImage window = ScreenCorpus::make(ScreenCorpus::Kind::window, {800, 500});
    const auto save = [&](const QString &name, const QImage &image, const BackgroundPresetData &r) {
        const QImage composed = compose(image, 2, r);
        EXPECT_TRUE(composed.save(folder + QLatin1Char('/') + name + QStringLiteral(".png")))
            << name.toStdString();
    };
    for (int index = 0; index < MeshGradientPreset::all().size(); ++index) {
        BackgroundPresetData r;
        r.matchBackground = false;
        r.gradientIndex = index;
        save(QStringLiteral("gradient-%1").arg(index, 2, 10, QLatin1Char('0')), wide, r);
    }
    const std::pair<DeviceFrame, const QImage *> frames[] = {{DeviceFrame::macBook, &wide},
                                                             {DeviceFrame::iPhone, &tall},
                                                             {DeviceFrame::iPad, &window},
                                                             {DeviceFrame::browser, &wide},
                                                             {DeviceFrame::automatic, &tall}};
    for (const auto &[device, image] : frames) {
        BackgroundPresetData r;
        r.device = device;
        save(QStringLiteral("frame-") + enumLabel(device), *image, r);
    }
    BackgroundPresetData landscape;
    landscape.device = DeviceFrame::iPhone;
    save(QStringLiteral("frame-iPhone-landscape"),
         ScreenCorpus::make(ScreenCorpus::Kind::interface, {844, 390}), landscape);
    BackgroundPresetData styled;
    styled.inset = 4;
    styled.corners = 24;
    styled.aspect = AspectPreset::square;
    styled.autoBalance = true;
    save(QStringLiteral("styled-square-inset"), window, styled);
    save(QStringLiteral("matched-window"), window, BackgroundPresetData{});
}

TEST(AutoBackgroundChoiceTest, RecipeBySettingAndKind)
{
    using Kind = CaptureResult::Kind;
    BackgroundPresetData last;
    last.name = QStringLiteral("Mine");
    last.enabled = false;
    WindowWallpaperSettings plain;
    plain.mode = WindowWallpaperSettings::Mode::plain;
    const BackgroundPresetData windowRecipe = BackgroundPresetData::windowWallpaper(plain);
    struct Case
    {
        const char *name;
        AutoBackground mode;
        std::optional<BackgroundPresetData> last;
        WindowBackground windows;
        Kind kind;
        std::optional<BackgroundPresetData> expected;
    };
    const Case cases[] = {
        {"last used, none yet: the built-in recipe", AutoBackground::lastUsed, std::nullopt,
         WindowBackground::transparent, Kind::area, BackgroundPresetData{}},
        {"last used, stored off: kept as stored", AutoBackground::lastUsed, last,
         WindowBackground::transparent, Kind::fullscreen, last},
        {"last used applies to windows too", AutoBackground::lastUsed, last, WindowBackground::transparent,
         Kind::window, last},
        {"desktop wallpaper", AutoBackground::wallpaper, last, WindowBackground::transparent, Kind::area,
         windowRecipe},
        {"none: nothing for an area", AutoBackground::none, last, WindowBackground::wallpaper, Kind::area,
         std::nullopt},
        {"ask: nothing for a fullscreen", AutoBackground::ask, last, WindowBackground::wallpaper,
         Kind::fullscreen, std::nullopt},
        {"none: a window on the wallpaper", AutoBackground::none, last, WindowBackground::wallpaper,
         Kind::window, windowRecipe},
        {"ask: a transparent window stays", AutoBackground::ask, last, WindowBackground::transparent,
         Kind::window, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const AutoBackgroundProcessor::Choice choice{c.mode, c.last, c.windows, plain};
        EXPECT_EQ(AutoBackgroundProcessor::chosenRecipe(choice, c.kind), c.expected);
    }
}

TEST(AutoBackgroundChoiceTest, DisplayOfTheCapture)
{
    DisplayInfo left, right, pointer;
    left.id = 1;
    left.frame = QRectF(0, 0, 1920, 1080);
    right.id = 2;
    right.frame = QRectF(1920, 0, 1280, 720);
    pointer.id = 3;
    const auto underMouse = [&] { return std::optional(pointer); };
    struct Case
    {
        const char *name;
        std::optional<QRectF> rect;
        quint32 expected;
    };
    const Case cases[] = {
        {"on the right display", QRectF(2000, 100, 50, 50), 2},
        {"across both: the first it meets", QRectF(1900, 100, 50, 50), 1},
        {"on no display: under the pointer", QRectF(-500, -500, 10, 10), 3},
        {"no rectangle: under the pointer", std::nullopt, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AutoBackgroundProcessor::displayFor(c.rect, {left, right}, underMouse)->id, c.expected);
    }
    EXPECT_FALSE(AutoBackgroundProcessor::displayFor(std::nullopt, {}, {})) << "no screens";
}

// The processor inside the real pipeline: results it must not or cannot compose keep their image.
TEST(AutoBackgroundPipelineTest, LeavesPresentedAndOversizedCapturesAlone)
{
    QTemporaryDir dir;
    DefaultsStore store(dir.filePath(QStringLiteral("settings.json")));
    Preferences preferences(store);
    BackgroundRenderer pictures;
    CompositionPainter painter(pictures);
    test::FakePipelineNeighbours neighbours;
    const test::FakeDisplayCatalog displays{ScreenCatalog::displays()};
    PipelineServices services = neighbours.services();
    services.autoBackground = std::make_shared<AutoBackgroundProcessor>(
        preferences.backgrounds(), preferences.editor(), painter, nullptr, displays);
    Pipeline pipeline(preferences.capture(), services, dir.filePath(QStringLiteral("tmp")));

    CaptureResult::Fields combined;
    combined.presented = true;
    struct Case
    {
        const char *name;
        QImage image;
        CaptureResult::Fields fields;
        bool composed;
    };
    const Case cases[] = {
        {"an ordinary capture is composed", filled({300, 200}, Qt::red), {}, true},
        {"the combined all-displays image is not", filled({300, 200}, Qt::red), combined, false},
        {"a picture too large to make is not", filled({33000, 1}, Qt::red), {}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = CaptureResult::create(c.image, 1, CaptureResult::Kind::fullscreen, c.fields);
        ASSERT_TRUE(test::waitFor(pipeline.postProcess(result)));
        EXPECT_EQ(result->background().has_value(), c.composed);
        EXPECT_EQ(result->image().size() != c.image.size(), c.composed);
        EXPECT_EQ(result->original()->size(), c.image.size());
    }
}

// The interface thread only starts the work and fetches the backdrop from the renderer's caches: the
// picture is analysed and drawn on workers. A picture too large to decode inline is waited for, never drawn
// as the stand-in.
TEST(AutoBackgroundPipelineTest, ComposesOnWorkersOnTheRendererBackdrop)
{
    for (const QSize pictureSize : {QSize(64, 64), QSize(2000, 1200)}) {
        SCOPED_TRACE(pictureSize.width());
        QTemporaryDir dir;
        DefaultsStore store(dir.filePath(QStringLiteral("settings.json")));
        Preferences preferences(store);
        const QString picture = dir.filePath(QStringLiteral("blue.png"));
        ASSERT_TRUE(filled(pictureSize, Qt::blue).save(picture));
        BackgroundPresetData recipe = onGreen(30);
        recipe.source = BackgroundPresetData::Source::image;
        recipe.imageKind = BackgroundPresetData::ImageKind::custom;
        recipe.customImagePath = picture;
        preferences.editor().setLastBackground(recipe);
        BackgroundRenderer pictures;
        CompositionPainter painter(pictures);
        const test::FakeDisplayCatalog displays{ScreenCatalog::displays()};
        AutoBackgroundProcessor processor(preferences.backgrounds(), preferences.editor(), painter, nullptr,
                                          displays);

        const auto result = CaptureResult::create(filled({300, 200}, Qt::red), 1, CaptureResult::Kind::area);
        const QFuture<void> done = processor.process(result);
        EXPECT_FALSE(done.isFinished()) << "nothing is drawn on the calling thread";
        EXPECT_EQ(result->image().size(), QSize(300, 200));
        ASSERT_TRUE(test::waitFor(done));
        ASSERT_EQ(result->image().size(), QSize(360, 260));
        expectProbes(result->image(), {{{5, 5}, QColor(Qt::blue)}, {{180, 130}, QColor(Qt::red)}});
        EXPECT_EQ(result->background(), recipe);
        EXPECT_EQ(pictures.imageCacheSize(), 1) << "the picture came from the renderer's cache";
    }
}

// A processor on the default settings, with its own renderer and the displays of the test's screen.
struct ProcessorRig
{
    QTemporaryDir dir;
    DefaultsStore store{dir.filePath(QStringLiteral("settings.json"))};
    Preferences preferences{store};
    BackgroundRenderer pictures;
    CompositionPainter painter{pictures};
    const test::FakeDisplayCatalog displays{ScreenCatalog::displays()};
    AutoBackgroundProcessor processor{preferences.backgrounds(), preferences.editor(), painter, nullptr,
                                      displays};
};

// The composed picture's PNG made ahead, while the pipeline moves on, is the file a writer would have
// encoded from the picture itself; when no PNG is wanted, none is made.
TEST(AutoBackgroundPipelineTest, APngMadeAheadIsTheFileThePictureEncodesTo)
{
    struct Case
    {
        const char *name;
        QSize size;
        double scale;
        bool wanted;
    };
    const Case cases[] = {
        {"one row", {301, 1}, 1, true},       {"an odd width", {301, 77}, 1, true},
        {"tall", {40, 1500}, 1, true},        {"at scale 2", {200, 120}, 2, true},
        {"not wanted", {300, 200}, 1, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ProcessorRig rig;
        AutoBackgroundProcessor &processor = rig.processor;
        processor.setEncodesPngAhead([&c] { return c.wanted; });
        QImage shot = filled(c.size, QColor(30, 90, 200)).convertToFormat(QImage::Format_RGB32);
        for (int y = 0; y < shot.height(); ++y)
            shot.setPixelColor((y * 7) % shot.width(), y, QColor(255, (y * 13) % 256, 0));
        const auto result = CaptureResult::create(shot, c.scale, CaptureResult::Kind::fullscreen);
        ASSERT_TRUE(test::waitFor(processor.process(result)));
        ASSERT_TRUE(result->background());

        const QImage composed = result->image();
        const std::optional<QByteArray> ahead = EncodedOrigin::bytesOf(composed, "png");
        ASSERT_EQ(ahead.has_value(), c.wanted);
        const Result<QByteArray> written = ImageOps::encode(composed, FileFormat::png, c.scale);
        ASSERT_TRUE(written);
        // A copy of the pixels has no origin: the writer encodes it from scratch.
        const QImage detached = composed.copy();
        ASSERT_FALSE(EncodedOrigin::bytesOf(detached, "png"));
        const Result<QByteArray> fresh = ImageOps::encode(detached, FileFormat::png, c.scale);
        ASSERT_TRUE(fresh);
        EXPECT_EQ(*written, *fresh) << "the same bytes, made ahead or not";
        const QImage decoded = QImage::fromData(*written, "png");
        EXPECT_EQ(decoded.size(), composed.size());
        EXPECT_EQ(decoded.convertToFormat(QImage::Format_ARGB32),
                  composed.convertToFormat(QImage::Format_ARGB32));
    }
}

// The pipeline's picture, analysed and drawn in one worker job, is the one a painter on the interface would
// draw; a gradient the job had to make goes into the renderer's cache for the next capture.
TEST(AutoBackgroundPipelineTest, WorkerPicturesEqualTheDirectCompositionAndFillTheCache)
{
    BackgroundPresetData chosenGradient;
    chosenGradient.matchBackground = false;
    chosenGradient.gradientIndex = 4;
    struct Case
    {
        const char *name;
        BackgroundPresetData recipe;
        int gradientsKept;
        bool shadowKept;
    };
    const Case cases[] = {
        {"the default, matching the screenshot", BackgroundPresetData{}, 1, true},
        {"a chosen gradient", chosenGradient, 1, true},
        {"a colour without a shadow", onGreen(30), 0, false},
    };
    QImage shot = filled({300, 200}, QColor(30, 90, 200));
    shot.setPixelColor(150, 100, Qt::white);
    // Opaque, as a screen grab arrives: the same size again takes the shadow kept from the first; another
    // size (and a screenshot without colour, matched to a neutral) must not.
    const QImage shots[] = {shot.convertToFormat(QImage::Format_RGB32),
                            filled({300, 200}, QColor(200, 60, 30)).convertToFormat(QImage::Format_RGB32),
                            filled({240, 160}, Qt::black).convertToFormat(QImage::Format_RGB32)};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        DefaultsStore store(dir.filePath(QStringLiteral("settings.json")));
        Preferences preferences(store);
        preferences.editor().setLastBackground(c.recipe);
        BackgroundRenderer pictures;
        CompositionPainter painter(pictures);
        const test::FakeDisplayCatalog displays{ScreenCatalog::displays()};
        AutoBackgroundProcessor processor(preferences.backgrounds(), preferences.editor(), painter, nullptr,
                                          displays);
        for (const QImage &image : shots) {
            SCOPED_TRACE(image.width());
            const auto result = CaptureResult::create(image, 2, CaptureResult::Kind::area);
            ASSERT_TRUE(test::waitFor(processor.process(result)));
            if (&image == &shots[0]) {
                EXPECT_EQ(pictures.gradientCacheSize(), c.gradientsKept);
                EXPECT_EQ(bool(pictures.keptShadow()), c.shadowKept)
                    << "a shadow is kept for the next capture";
            }

            BackgroundRenderer freshPictures;
            CompositionPainter direct(freshPictures);
            const Result<QImage> expected =
                AutoBackgroundProcessor::compose(direct, image, 2, c.recipe, std::nullopt);
            ASSERT_TRUE(expected);
            EXPECT_TRUE(result->image() == *expected) << "the pictures differ";
        }
    }
}

// A tall capture's original is held as its PNG once composed: its pixels go as they are drawn, and the
// original reads back unchanged. Pixels someone else still holds are never let go.
TEST(AutoBackgroundPipelineTest, TallOriginalsArePackedWhileComposedUnlessShared)
{
    // Over the spare canvas's size, opaque, three bytes a pixel as the stitcher joins it.
    QImage source(1400, 16500, QImage::Format_RGB888);
    for (int y = 0; y < source.height(); ++y) {
        uchar *row = source.scanLine(y);
        for (int x = 0; x < source.width() * 3; ++x)
            row[x] = uchar((x * 7 + y * 13) % 251);
    }
    ASSERT_GT(source.sizeInBytes(), SpareCanvas::maxBytes);
    ProcessorRig rig;
    AutoBackgroundProcessor &processor = rig.processor;
    BackgroundRenderer freshPictures;
    CompositionPainter direct(freshPictures);
    const Result<QImage> expected =
        AutoBackgroundProcessor::compose(direct, source, 1, BackgroundPresetData{}, std::nullopt);
    ASSERT_TRUE(expected);

    for (const bool shared : {false, true}) {
        SCOPED_TRACE(shared ? "another holder shares the pixels" : "the capture alone holds them");
        const auto result = CaptureResult::create(source.copy(), 1, CaptureResult::Kind::area);
        result->setOriginal(result->image()); // as the pipeline hands it over
        const QImage holder = shared ? result->image() : QImage();
        ASSERT_TRUE(test::waitFor(processor.process(result)));

        EXPECT_TRUE(result->image() == *expected) << "the composed picture differs";
        EXPECT_EQ(result->packedOriginal().has_value(), !shared);
        EXPECT_EQ(result->originalSize(), source.size());
        const std::optional<QImage> original = result->original();
        ASSERT_TRUE(original);
        const QImage read = original->convertToFormat(QImage::Format_RGB888);
        int firstDifferentRow = -1;
        for (int y = 0; y < source.height() && firstDifferentRow < 0; ++y) {
            if (std::memcmp(read.constScanLine(y), source.constScanLine(y), size_t(source.width()) * 3) != 0)
                firstDifferentRow = y;
        }
        EXPECT_EQ(read.size(), source.size());
        EXPECT_EQ(firstDifferentRow, -1) << "the original changed";
        if (shared) {
            EXPECT_TRUE(holder == source) << "pixels another holder reads were let go";
        }
    }
}

} // namespace
} // namespace quillo
