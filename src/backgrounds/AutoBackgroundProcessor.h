// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "backgrounds/CompositionPainter.h"
#include "backgrounds/SpareCanvas.h"
#include "capture/DisplayInfo.h"
#include "capture/PostProcessor.h"
#include "core/BackgroundPresetData.h"
#include "core/CaptureResult.h"
#include "core/Error.h"
#include "core/PreferenceTypes.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QRectF>

#include <functional>
#include <optional>

namespace quillo {

class BackdropSnapshot;
class DisplayCatalog;

class BackgroundPreferences;
class EditorPreferences;
class WallpaperProvider;

// The pipeline's automatic background: composes each new screenshot on the recipe the automatic-background
// setting names and records that recipe in the result (the editor reads it with the original). A result it
// cannot compose keeps its image; it never reports to the user. The analysis of the screenshot and the
// composition run as one worker job with a painter of its own; the main thread only copies what the
// renderer's caches hold for the recipe before, and sets the picture after.
class AutoBackgroundProcessor : public QObject, public PostProcessor
{
    Q_OBJECT

public:
    // The settings the choice of recipe reads.
    struct Choice
    {
        AutoBackground mode = AutoBackground::lastUsed;
        std::optional<BackgroundPresetData> lastBackground;
        WindowBackground windowBackground = WindowBackground::transparent;
        WindowWallpaperSettings wallpaper;
    };

    // wallpapers may be null (no desktop picture on this system).
    // displays: where a capture's display is looked up; it must outlive the processor.
    AutoBackgroundProcessor(const BackgroundPreferences &backgrounds, const EditorPreferences &editor,
                            CompositionPainter &painter, WallpaperProvider *wallpapers,
                            const DisplayCatalog &displays);

    QFuture<void> process(const std::shared_ptr<CaptureResult> &result) override;

    // Asked before each composition (main thread): whether the composed picture is wanted as a PNG. Then it
    // is encoded as soon as it is drawn, on the composition's threads, while the pipeline's next steps run;
    // the picture carries that file (EncodedOrigin) and a PNG writer given the unchanged picture keeps it.
    void setEncodesPngAhead(std::function<bool()> wanted);

    // The recipe for a capture of that kind, or none: "Last used" (the built-in recipe until the editor
    // stored one) and "Desktop wallpaper" apply to every capture; otherwise only a window capture gets the
    // window wallpaper, and only when window captures are set on the wallpaper.
    static std::optional<BackgroundPresetData> chosenRecipe(const Choice &choice, CaptureResult::Kind kind);
    // The display whose wallpaper a capture shows: the first whose frame meets the capture's rectangle, else
    // the one under the pointer (underMouse).
    static std::optional<DisplayInfo>
    displayFor(const std::optional<QRectF> &screenRect, const QList<DisplayInfo> &displays,
               const std::function<std::optional<DisplayInfo>()> &underMouse);
    // The screenshot (pixels at scale per point) composed on the recipe, which is drawn even when stored
    // switched off; X post and Mac App Store canvases come out 1200 and 2880 pixels wide.
    static Result<QImage> compose(CompositionPainter &painter, const QImage &image, double scale,
                                  const BackgroundPresetData &recipe, std::optional<quint32> displayId);
    // What compose draws, its backdrop not yet resolved: reads only values (any thread). An Error for an
    // empty picture or a scale that is not positive. With shadowAlongside the scene comes with the shadow of
    // a picture file of it (outputScale), made beside the analyses when they cannot move the screenshot, or
    // taken from kept when that holds the same one.
    static Result<CompositionPainter::Scene>
    sceneOf(const QImage &image, double scale, const BackgroundPresetData &recipe,
            std::optional<quint32> displayId, bool shadowAlongside = false, BackdropSnapshot *kept = nullptr);

private:
    // A composition's picture; with the pixels the capture lent for it back (lent), unless they went into
    // packedOriginal, the original's PNG.
    struct Composition
    {
        Result<QImage> picture;
        QImage lent;
        std::optional<QByteArray> packedOriginal;
    };

    // Whether a capture's picture is worth lending and packing while it is composed.
    static bool packsWhileComposing(const QImage &image);
    // Packs original (lent, no one else reads it) into its PNG, then draws the scene, letting the drawn rows
    // of the original go.
    static Composition composePacking(CompositionPainter &painter, const CompositionPainter::Scene &scene,
                                      double pixelsPerPoint, const QImage &original,
                                      const SpareCanvas::Taker &spare);
    // Analyses and draws the result's picture on the recipe in one worker job, and hands the composed
    // picture to done here.
    void composeOnWorker(const std::shared_ptr<CaptureResult> &result, const BackgroundPresetData &chosen,
                         std::optional<quint32> displayId, std::function<void(const Result<QImage> &)> done);

    const BackgroundPreferences &m_backgrounds;
    const EditorPreferences &m_editor;
    CompositionPainter &m_painter;
    // The next composed picture's memory, made ready after each composition.
    SpareCanvas m_spare;
    WallpaperProvider *m_wallpapers;
    const DisplayCatalog &m_displays;
    std::function<bool()> m_pngAhead;
};

} // namespace quillo
