// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "backgrounds/AutoBackgroundProcessor.h"

#include "backgrounds/BackgroundRenderer.h"
#include "backgrounds/CompositionPainter.h"
#include "backgrounds/WallpaperProvider.h"
#include "capture/DisplayCatalog.h"
#include "core/BackgroundPreferences.h"
#include "core/EditorPreferences.h"
#include "core/Logging.h"

namespace quillo {

AutoBackgroundProcessor::AutoBackgroundProcessor(const BackgroundPreferences &backgrounds,
                                                 const EditorPreferences &editor, CompositionPainter &painter,
                                                 WallpaperProvider *wallpapers,
                                                 const DisplayCatalog &displays)
    : m_backgrounds(backgrounds), m_editor(editor), m_painter(painter), m_wallpapers(wallpapers),
      m_displays(displays)
{
}

std::optional<BackgroundPresetData> AutoBackgroundProcessor::chosenRecipe(const Choice &choice,
                                                                          CaptureResult::Kind kind)
{
    switch (choice.mode) {
    case AutoBackground::lastUsed:
        return choice.lastBackground.value_or(BackgroundPresetData{});
    case AutoBackground::wallpaper:
        return BackgroundPresetData::windowWallpaper(choice.wallpaper);
    case AutoBackground::none:
    case AutoBackground::ask:
        break;
    }
    if (kind == CaptureResult::Kind::window && choice.windowBackground == WindowBackground::wallpaper)
        return BackgroundPresetData::windowWallpaper(choice.wallpaper);
    return std::nullopt;
}

std::optional<DisplayInfo>
AutoBackgroundProcessor::displayFor(const std::optional<QRectF> &screenRect,
                                    const QList<DisplayInfo> &displays,
                                    const std::function<std::optional<DisplayInfo>()> &underMouse)
{
    if (screenRect) {
        for (const DisplayInfo &display : displays) {
            if (display.frame.intersects(*screenRect))
                return display;
        }
    }
    return underMouse ? underMouse() : std::nullopt;
}

Result<QImage> AutoBackgroundProcessor::compose(CompositionPainter &painter, const QImage &image,
                                                double scale, const BackgroundPresetData &recipe,
                                                std::optional<quint32> displayId)
{
    if (image.isNull() || !(scale > 0))
        return Error::translated(Error::Kind::invalid, "quillo::Composition",
                                 "There is no picture to compose.");
    BackgroundPresetData working = BackgroundRenderer::bounded(recipe);
    working.enabled = true;
    const QSizeF size(image.width() / scale, image.height() / scale);
    const EdgeInsets trim =
        working.autoBalance ? BackgroundRenderer::contentInsets(image, scale) : EdgeInsets{};

    CompositionPainter::Scene scene;
    scene.recipe = working;
    scene.layout = BackgroundRenderer::layout(working, size, trim);
    scene.image = image;
    scene.imageRect = scene.layout.content;
    scene.gradientIndex = working.source == BackgroundPresetData::Source::gradient && working.matchBackground
                              ? BackgroundRenderer::matchingGradientIndex(image)
                              : working.gradientIndex;
    scene.displayId = displayId;
    return painter.render(scene, CompositionPainter::outputScale(working, scene.layout, scale));
}

QFuture<void> AutoBackgroundProcessor::process(const std::shared_ptr<CaptureResult> &result)
{
    if (result->presented() || result->isRecording())
        return QtFuture::makeReadyFuture();
    const Choice choice{m_backgrounds.autoBackground(), m_editor.lastBackground(),
                        m_backgrounds.windowBackground(), m_backgrounds.windowWallpaperSettings()};
    const std::optional<BackgroundPresetData> recipe = chosenRecipe(choice, result->kind());
    if (!recipe)
        return QtFuture::makeReadyFuture();
    const std::optional<DisplayInfo> display = displayFor(
        result->screenRect(), m_displays.displays(), [this] { return m_displays.displayUnderPointer(); });
    // A fresh snapshot first: the desktop picture may have changed since the last refresh.
    if (m_wallpapers && display && recipe->source == BackgroundPresetData::Source::image &&
        recipe->imageKind != BackgroundPresetData::ImageKind::custom)
        m_wallpapers->capture({display->id, display->name});

    const Result<QImage> composed = compose(m_painter, result->image(), result->scale(), *recipe,
                                            display ? std::optional(display->id) : std::nullopt);
    if (!composed) {
        qCWarning(lcBackgrounds) << "Quillo could not compose the background:" << composed.error().detail;
        return QtFuture::makeReadyFuture();
    }
    result->setBackground(recipe);
    result->setImage(*composed);
    return QtFuture::makeReadyFuture();
}

} // namespace quillo
