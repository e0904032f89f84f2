// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "backgrounds/AutoBackgroundProcessor.h"

#include "backgrounds/BackdropSnapshot.h"
#include "backgrounds/BackgroundRenderer.h"
#include "backgrounds/CompositionPainter.h"
#include "backgrounds/WallpaperProvider.h"
#include "capture/DisplayCatalog.h"
#include "core/AsyncTask.h"
#include "core/BackgroundPreferences.h"
#include "core/BandWorkers.h"
#include "core/EditorPreferences.h"
#include "core/EncodedOrigin.h"
#include "core/Logging.h"
#include "imaging/ImageOps.h"
#include "imaging/PngEncoder.h"
#include "platform/MappedBlock.h"

#include <QPromise>
#include <QThreadPool>

#include <cmath>
#include <future>
#include <vector>

namespace quillo {

namespace {

// Calls next here at once when the future has finished already, else once it finishes.
void afterFinished(const QFuture<void> &future, QObject *context, std::function<void()> next)
{
    if (future.isFinished())
        next();
    else
        whenFinished(future, context, [next = std::move(next)](const QFuture<void> &) { next(); });
}

// The composition's own threads, kept between captures. Off the global pool, Qt's smooth scaling in the
// analysis spreads over the global pool's threads; called from one of them it keeps to one thread.
QThreadPool &compositionJobs()
{
    static QThreadPool *made = [] {
        auto *threads = new QThreadPool;
        threads->setMaxThreadCount(2);
        threads->setExpiryTimeout(-1);
        return threads;
    }();
    return *made;
}

// runOnWorker on the composition's threads.
template <typename Work> auto composeOnJobThread(Work work)
{
    using Answer = WorkerAnswer<std::invoke_result_t<Work &>>;
    auto promise = std::make_shared<QPromise<Answer>>();
    QFuture<Answer> future = promise->future();
    promise->start();
    compositionJobs().start([promise, work]() mutable {
        promise->addResult(guardedCall(work));
        promise->finish();
    });
    return future;
}

// The recipe as the scene draws it (sceneOf): bounded, and on.
BackgroundPresetData drawnRecipe(const BackgroundPresetData &chosen)
{
    BackgroundPresetData working = BackgroundRenderer::bounded(chosen);
    working.enabled = true;
    return working;
}

// A picture beyond any spare is mapped on its own, for a tall capture beside the screenshot: what the
// analyses and earlier captures left free in the threads' arenas would stay resident with the two.
bool largerThanSpare(const CompositionPainter::Scene &scene, double pixelsPerPoint)
{
    const Result<QSize> pixels = CompositionPainter::bitmapSize(scene.layout.canvas, pixelsPerPoint);
    return pixels && qint64(pixels->width()) * pixels->height() * 4 > SpareCanvas::maxBytes;
}

// The picture with its PNG on the way: encoded on the composition's other thread, so that the file's encode
// overlaps the main thread's turns between the composition and the save instead of waiting for them.
QImage encodingAhead(const QImage &picture, double dotsPerInch)
{
    auto made = std::make_shared<std::promise<QByteArray>>();
    const QImage attached = EncodedOrigin::attach(picture, made->get_future().share(), "png");
    compositionJobs().start([made, picture, dotsPerInch] {
        QByteArray bytes;
        try {
            bytes = PngEncoder::encode(picture, dotsPerInch).value_or(QByteArray());
        } catch (...) {
            // No file ahead: the writer encodes the picture itself.
        }
        made->set_value(std::move(bytes));
    });
    return attached;
}

} // namespace

AutoBackgroundProcessor::AutoBackgroundProcessor(const BackgroundPreferences &backgrounds,
                                                 const EditorPreferences &editor, CompositionPainter &painter,
                                                 WallpaperProvider *wallpapers,
                                                 const DisplayCatalog &displays)
    : m_backgrounds(backgrounds), m_editor(editor), m_painter(painter), m_spare([] {
          // A composition, or the encoding and the card's work on the global pool.
          return compositionJobs().activeThreadCount() > 0 ||
                 QThreadPool::globalInstance()->activeThreadCount() > 0;
      }),
      m_wallpapers(wallpapers), m_displays(displays)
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

Result<CompositionPainter::Scene> AutoBackgroundProcessor::sceneOf(const QImage &image, double scale,
                                                                   const BackgroundPresetData &recipe,
                                                                   std::optional<quint32> displayId,
                                                                   bool shadowAlongside,
                                                                   BackdropSnapshot *kept)
{
    if (image.isNull() || !(scale > 0))
        return Error::translated(Error::Kind::invalid, "quillo::Composition",
                                 "There is no picture to compose.");
    const BackgroundPresetData working = drawnRecipe(recipe);
    const QSizeF size(image.width() / scale, image.height() / scale);
    // The analyses read the same pixels independently: side by side they take the time of the longest.
    const bool matching = working.source == BackgroundPresetData::Source::gradient && working.matchBackground;
    EdgeInsets trim;
    int gradientIndex = working.gradientIndex;
    std::vector<std::function<void()>> analyses;
    if (working.autoBalance)
        analyses.emplace_back([&] { trim = BackgroundRenderer::contentInsets(image, scale); });
    if (matching)
        analyses.emplace_back([&] { gradientIndex = BackgroundRenderer::matchingGradientIndex(image); });
    const auto sceneWith = [&](const EdgeInsets &insets) {
        CompositionPainter::Scene scene;
        scene.recipe = working;
        scene.layout = BackgroundRenderer::layout(working, size, insets);
        scene.image = image;
        scene.imageRect = scene.layout.content;
        scene.displayId = displayId;
        return scene;
    };
    // Without a trim the layout is known before the analyses, and the shadow (on the way to every band) is
    // made beside them.
    std::optional<CompositionPainter::Shadow> shadow;
    if (shadowAlongside && !working.autoBalance) {
        analyses.emplace_back([&] {
            const CompositionPainter::Scene early = sceneWith({});
            const double pixelsPerPoint = CompositionPainter::outputScale(early.recipe, early.layout, scale);
            shadow = kept ? kept->shadowFor(early, pixelsPerPoint)
                          : CompositionPainter::shadowFor(early, pixelsPerPoint);
        });
    }
    BandWorkers::run(int(analyses.size()), [&analyses](int analysis) { analyses[size_t(analysis)](); });

    CompositionPainter::Scene scene = sceneWith(trim);
    scene.gradientIndex = gradientIndex;
    scene.shadow = std::move(shadow);
    return scene;
}

Result<QImage> AutoBackgroundProcessor::compose(CompositionPainter &painter, const QImage &image,
                                                double scale, const BackgroundPresetData &recipe,
                                                std::optional<quint32> displayId)
{
    const Result<CompositionPainter::Scene> scene = sceneOf(image, scale, recipe, displayId, true);
    if (!scene)
        return scene.error();
    return painter.render(*scene, CompositionPainter::outputScale(scene->recipe, scene->layout, scale));
}

void AutoBackgroundProcessor::composeOnWorker(const std::shared_ptr<CaptureResult> &result,
                                              const BackgroundPresetData &chosen,
                                              std::optional<quint32> displayId,
                                              std::function<void(const Result<QImage> &)> done)
{
    // The analysis finds the gradient preset and the canvas, so the backdrop is looked up by the same job
    // that draws: the capture goes from the analysis to the drawing without a turn of the main thread.
    auto backdrops = std::make_shared<BackdropSnapshot>(
        BackdropSnapshot::take(m_painter.pictures(), drawnRecipe(chosen), displayId));
    const double scale = result->scale();
    // A tall capture's original goes into its PNG before it is drawn, and its rows leave memory as they are
    // drawn: the original and the composed picture whole side by side would double the peak.
    // (The size is asked first: a copy of the image alive during lendPixels would be a second holder.)
    const bool packs = packsWhileComposing(result->image());
    const QImage lent = packs ? result->lendPixels() : QImage();
    const QImage image = lent.isNull() ? result->image() : lent;
    const QSize originalSize = image.size();
    const bool pngAhead = m_pngAhead && m_pngAhead();
    auto composing = composeOnJobThread([image, scale, chosen, displayId, backdrops, lending = !lent.isNull(),
                                         spare = m_spare.taker(), pngAhead]() -> Composition {
        Result<CompositionPainter::Scene> scene =
            sceneOf(image, scale, chosen, displayId, true, backdrops.get());
        if (!scene)
            return {scene.error(), lending ? image : QImage(), std::nullopt};
        backdrops->resolve(*scene);
        const double pixelsPerPoint = CompositionPainter::outputScale(scene->recipe, scene->layout, scale);
        if (!scene->shadow)
            scene->shadow = backdrops->shadowFor(*scene, pixelsPerPoint);
        if (largerThanSpare(*scene, pixelsPerPoint))
            BandWorkers::returnFreedMemory();
        CompositionPainter painter;
        Composition made = !lending || pixelsPerPoint != scale
                               ? Composition{painter.render(*scene, pixelsPerPoint, {}, spare),
                                             lending ? image : QImage(), std::nullopt}
                               : composePacking(painter, *scene, pixelsPerPoint, image, spare);
        if (pngAhead && made.picture)
            made.picture = encodingAhead(*made.picture, ImageOps::dotsPerInch(pixelsPerPoint));
        return made;
    });
    thenOn(composing, this,
           [this, result, lent, originalSize, backdrops,
            done = std::move(done)](const Result<Composition> &answer) {
               backdrops->keepUsed(m_painter.pictures());
               // A job that threw hands nothing back: the lent pixels are all there is.
               const Composition composition =
                   answer ? *answer : Composition{answer.error(), lent, std::nullopt};
               if (!composition.lent.isNull())
                   result->returnPixels(composition.lent);
               if (composition.packedOriginal)
                   result->packOriginal(*composition.packedOriginal, originalSize);
               // The next capture is most likely of the same size; its memory is readied once the cores
               // are free.
               if (composition.picture)
                   m_spare.prepare(composition.picture->sizeInBytes());
               done(composition.picture);
           });
}

void AutoBackgroundProcessor::setEncodesPngAhead(std::function<bool()> wanted)
{
    m_pngAhead = std::move(wanted);
}

bool AutoBackgroundProcessor::packsWhileComposing(const QImage &image)
{
    return image.sizeInBytes() > SpareCanvas::maxBytes && !image.hasAlphaChannel();
}

AutoBackgroundProcessor::Composition
AutoBackgroundProcessor::composePacking(CompositionPainter &painter, const CompositionPainter::Scene &scene,
                                        double pixelsPerPoint, const QImage &original,
                                        const SpareCanvas::Taker &spare)
{
    // The same file the history and the kept capture would write of it.
    std::optional<QByteArray> png = PngEncoder::encode(original, ImageOps::dotsPerInch(pixelsPerPoint));
    if (!png)
        return {painter.render(scene, pixelsPerPoint, {}, spare), original, std::nullopt};
    // At one picture pixel a canvas pixel, canvas row y shows the original's row y - top; a band reads at
    // most a row beyond its own for smoothing, so each lets go of its rows but two at either end.
    const int top = int(std::floor(scene.imageRect.top() * pixelsPerPoint));
    const qsizetype bytesPerLine = original.bytesPerLine();
    const auto releaseDrawn = [&original, top, bytesPerLine](int first, int end) {
        const int from = std::max(0, first - top + 2);
        const int to = std::min(original.height(), end - top - 2);
        if (to > from)
            MappedBlock::releasePages(original.constBits() + qsizetype(from) * bytesPerLine,
                                      size_t(to - from) * size_t(bytesPerLine));
    };
    Result<QImage> picture = painter.render(scene, pixelsPerPoint, {}, spare, releaseDrawn);
    if (picture)
        return {std::move(picture), QImage(), std::move(png)};
    // Some rows may be gone already: the original comes back from its file, as the image it was.
    const std::optional<QImage> restored = CaptureResult::unpacked(*png);
    return {std::move(picture), restored ? *restored : original, std::nullopt};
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
    // A fresh snapshot first: the desktop picture may have changed since the last refresh. A picture file
    // decodes on a worker; the capture waits for it rather than take the previous one.
    QFuture<void> wallpaper = QtFuture::makeReadyFuture();
    if (m_wallpapers && display && recipe->source == BackgroundPresetData::Source::image &&
        recipe->imageKind != BackgroundPresetData::ImageKind::custom) {
        m_wallpapers->capture({display->id, display->name});
        wallpaper = m_wallpapers->whenCurrent(display->id);
    }

    // Finished when the last stage has run; a stage that never runs (the processor gone at quit) drops the
    // promise, which finishes it cancelled.
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    const std::optional<quint32> displayId = display ? std::optional(display->id) : std::nullopt;
    const BackgroundPresetData chosen = *recipe;
    const auto compose = [this, result, chosen, displayId, promise] {
        composeOnWorker(result, chosen, displayId, [result, chosen, promise](const Result<QImage> &composed) {
            if (!composed) {
                qCWarning(lcBackgrounds)
                    << "Quillo could not compose the background:" << composed.error().detail;
                return promise->finish();
            }
            result->setBackground(chosen);
            result->setImage(*composed);
            promise->finish();
        });
    };
    // A large picture file may still be decoding: the capture waits for it rather than get a stand-in.
    afterFinished(wallpaper, this, [this, chosen, displayId, compose] {
        afterFinished(m_painter.whenBackdropLoaded(drawnRecipe(chosen), displayId), this, compose);
    });
    return promise->future();
}

} // namespace quillo
