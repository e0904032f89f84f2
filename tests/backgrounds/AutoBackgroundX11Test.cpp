// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// A fullscreen capture of a real X server, through the real pipeline with the automatic background,
// saved and read back, compared with golden pictures (reduced to 160 pixels wide, with a tolerance).
// QUILLO_UPDATE_GOLDEN=1 rewrites the golden pictures.
#include "backgrounds/AutoBackgroundProcessor.h"
#include "backgrounds/BackgroundRenderer.h"
#include "backgrounds/CompositionPainter.h"
#include "backgrounds/WallpaperProvider.h"
#include "capture/Capturer.h"
#include "capture/PipelineTestSupport.h"
#include "capture/ScreenCatalog.h"
#include "core/Preferences.h"
#include "platform/x11/X11Platform.h"
#include "support/FakeDisplayCatalog.h"
#include "support/FakePipelineNeighbours.h"
#include "support/TestWindows.h"

#include <gtest/gtest.h>

namespace quillo {
namespace {

using test::TestWindows;
using test::waitFor;
using test::waitUntil;

constexpr int goldenWidth = 160;

QImage reduced(const QImage &image)
{
    return image.convertToFormat(QImage::Format_ARGB32).scaledToWidth(goldenWidth, Qt::SmoothTransformation);
}

// Largest and mean difference of any channel between two pictures of the same size.
std::pair<int, double> difference(const QImage &a, const QImage &b)
{
    int largest = 0;
    double sum = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            for (const int d :
                 {qRed(p) - qRed(q), qGreen(p) - qGreen(q), qBlue(p) - qBlue(q), qAlpha(p) - qAlpha(q)}) {
                largest = std::max(largest, std::abs(d));
                sum += std::abs(d);
            }
        }
    }
    return {largest, sum / (4.0 * a.width() * a.height())};
}

class AutoBackgroundX11Test : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_platform = X11Platform::create();
        ASSERT_NE(m_platform, nullptr) << "needs the xcb platform";
        m_capturer = std::make_unique<Capturer>(m_platform->screenGrabber(), m_platform->windowList());
        ASSERT_FALSE(ScreenCatalog::displays().isEmpty());
        m_display = ScreenCatalog::displays().first();
        m_wallpapers = std::make_unique<WallpaperProvider>(
            m_platform->wallpaperSource(), [] { return true; }, m_displays);
        m_pictures = std::make_unique<BackgroundRenderer>(m_wallpapers.get());
        m_painter = std::make_unique<CompositionPainter>(*m_pictures);

        m_preferences.capture().setExportLocation(m_dir.filePath(QStringLiteral("Export")));
        PipelineServices services = m_neighbours.services();
        services.autoBackground = std::make_shared<AutoBackgroundProcessor>(
            m_preferences.backgrounds(), m_preferences.editor(), *m_painter, m_wallpapers.get(), m_displays);
        m_pipeline = std::make_unique<Pipeline>(m_preferences.capture(), services,
                                                m_dir.filePath(QStringLiteral("tmp")));

        // A desktop picture, a grey screen and a red and a blue window on it.
        m_windows.publishRootBackground(0x203060, {{QRect(0, 0, 960, 540), 0xE0C040}});
        show({QRect(0, 0, 1920, 1080), 0x707070, false});
        show({QRect(200, 200, 900, 500), 0xD03020, false});
        show({QRect(1300, 600, 400, 300), 0x2050D0, false});
        ASSERT_TRUE(waitUntil([&] {
            const std::optional<QImage> screen = grab();
            return screen && (screen->pixel(1400, 700) & 0xFFFFFF) == 0x2050D0;
        }));
    }

    void show(const TestWindows::Spec &spec)
    {
        const xcb_window_t window = m_windows.create(spec);
        EXPECT_TRUE(waitUntil([&] { return m_windows.isViewable(window); }));
    }

    std::optional<QImage> grab()
    {
        std::optional<QImage> image;
        m_capturer->captureArea(m_display, std::nullopt, std::nullopt, {},
                                [&](CaptureOutcome<QImage> outcome) { image = outcome.value; });
        return image;
    }

    // The fullscreen capture through post-processing and the save; the saved file read back.
    QImage captureAndSave(const std::shared_ptr<CaptureResult> &result)
    {
        EXPECT_TRUE(waitFor(m_pipeline->postProcess(result)));
        EXPECT_TRUE(waitFor(m_pipeline->save(result)));
        EXPECT_TRUE(result->fileURL());
        return result->fileURL() ? QImage(result->fileURL()->toLocalFile()) : QImage();
    }

    void expectGolden(const QImage &saved, const QString &name)
    {
        const QString path = QStringLiteral(QUILLO_GOLDEN_DIR "/") + name + QStringLiteral(".png");
        const QImage actual = reduced(saved);
        if (qEnvironmentVariableIsSet("QUILLO_UPDATE_GOLDEN")) {
            ASSERT_TRUE(actual.save(path));
        }
        const QImage golden = QImage(path).convertToFormat(QImage::Format_ARGB32);
        ASSERT_FALSE(golden.isNull()) << path.toStdString();
        ASSERT_EQ(actual.size(), golden.size());
        const auto [largest, mean] = difference(actual, golden);
        EXPECT_LE(largest, 24) << name.toStdString();
        EXPECT_LE(mean, 1.5) << name.toStdString();
        saved.save(QStringLiteral(QUILLO_SCREENSHOT_DIR "/auto-background-") + name + QStringLiteral(".png"));
    }

    QTemporaryDir m_dir;
    DefaultsStore m_store{m_dir.filePath(QStringLiteral("settings.json"))};
    Preferences m_preferences{m_store};
    std::unique_ptr<X11Platform> m_platform;
    std::unique_ptr<Capturer> m_capturer;
    DisplayInfo m_display;
    test::FakePipelineNeighbours m_neighbours;
    test::FakeDisplayCatalog m_displays{ScreenCatalog::displays()};
    std::unique_ptr<WallpaperProvider> m_wallpapers;
    std::unique_ptr<BackgroundRenderer> m_pictures;
    std::unique_ptr<CompositionPainter> m_painter;
    std::unique_ptr<Pipeline> m_pipeline;
    TestWindows m_windows;
};

std::shared_ptr<CaptureResult> fullscreen(const QImage &image, const DisplayInfo &display)
{
    CaptureResult::Fields fields;
    fields.screenRect = display.frame;
    return CaptureResult::create(image, display.scale, CaptureResult::Kind::fullscreen, fields);
}

TEST_F(AutoBackgroundX11Test, FullscreenCapturesAreSavedOnTheirBackground)
{
    QDir().mkpath(QStringLiteral(QUILLO_SCREENSHOT_DIR));
    BackgroundPresetData framed;
    framed.source = BackgroundPresetData::Source::color;
    framed.colorHex = 0x334455;
    framed.device = DeviceFrame::macBook;
    framed.aspect = AspectPreset::xPost;
    framed.enabled = false; // stored switched off: the automatic background still draws it
    struct Case
    {
        const char *name;
        AutoBackground mode;
        std::optional<BackgroundPresetData> last;
        QSize size;
    };
    const Case cases[] = {
        {"default", AutoBackground::lastUsed, std::nullopt, {1920 + 128, 1080 + 128}},
        {"desktop-wallpaper", AutoBackground::wallpaper, std::nullopt, {1920 + 128, 1080 + 128}},
        {"last-used-laptop-x-post", AutoBackground::lastUsed, framed, {1200, 675}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        m_preferences.backgrounds().setAutoBackground(c.mode);
        m_preferences.editor().setLastBackground(c.last);
        const std::optional<QImage> screen = grab();
        ASSERT_TRUE(screen);
        const auto result = fullscreen(*screen, m_display);
        const QImage saved = captureAndSave(result);
        ASSERT_EQ(saved.size(), c.size);
        EXPECT_EQ(result->original()->size(), screen->size()) << "the original stays the plain capture";
        EXPECT_EQ(result->scale(), m_display.scale);
        ASSERT_TRUE(result->background());
        EXPECT_EQ(result->background()->enabled, c.last ? c.last->enabled : true) << "the recipe as chosen";
        expectGolden(saved, QString::fromLatin1(c.name));
    }
}

TEST_F(AutoBackgroundX11Test, NoneAndAskLeaveAreaAndFullscreenCapturesAlone)
{
    for (const AutoBackground mode : {AutoBackground::none, AutoBackground::ask}) {
        m_preferences.backgrounds().setAutoBackground(mode);
        const std::optional<QImage> screen = grab();
        ASSERT_TRUE(screen);
        const auto result = fullscreen(*screen, m_display);
        EXPECT_EQ(captureAndSave(result).size(), screen->size());
        EXPECT_FALSE(result->background());
    }
}

} // namespace
} // namespace quillo
