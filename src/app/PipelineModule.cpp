// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/PipelineModule.h"

#include "app/BackgroundsModule.h"

#include "backgrounds/AutoBackgroundProcessor.h"
#include "backgrounds/BackgroundRenderer.h"
#include "backgrounds/CompositionPainter.h"
#include "capture/Capturer.h"
#include "capture/Pipeline.h"
#include "capture/SaveFailureNotice.h"
#include "core/Preferences.h"
#include "text/AutoRedactProcessor.h"
#include "ui/HUDWindow.h"
#include "ui/ScreenToast.h"

#include <QDir>

namespace quillo {

PipelineModule PipelineModule::make(const Needs &needs)
{
    PipelineModule module;
    Preferences &prefs = needs.prefs;
    module.capturer = std::make_unique<Capturer>(needs.screenGrab, needs.windows, &prefs.capture());

    PipelineServices pipe{.autoRedact = nullptr,
                          .autoBackground = nullptr,
                          .shell = needs.shell,
                          .history = needs.history,
                          .uploads = needs.uploads,
                          .recording = needs.recording,
                          .sounds = needs.sounds};
    module.pictures = BackgroundsModule::makePictures(needs.wallpaper, needs.wallpaperSource);
    module.painter = std::make_unique<CompositionPainter>(*module.pictures);
    pipe.autoRedact = std::make_shared<AutoRedactProcessor>(prefs.text(), needs.toast);
    auto background = std::make_shared<AutoBackgroundProcessor>(
        prefs.backgrounds(), prefs.editor(), *module.painter, needs.wallpaper, needs.displays);
    // The export file's PNG is made as soon as the picture is composed, unless a later step (a frame, the
    // scale to points) changes the picture first.
    background->setEncodesPngAhead([&capture = prefs.capture()] {
        return capture.afterSave() && capture.fileFormat() == FileFormat::png && !capture.addFrame() &&
               !capture.scaleRetinaTo1x();
    });
    pipe.autoBackground = std::move(background);
    module.pipeline = std::make_unique<Pipeline>(prefs.capture(), pipe, needs.temporaryFolder);
    QObject::connect(module.pipeline.get(), &Pipeline::saveFailed, module.pipeline.get(),
                     [&toast = needs.toast](const Error &error, const QString &folder) {
                         const SaveFailureNotice notice =
                             SaveFailureNotice::of(error, folder, QDir::homePath());
                         toast.show(notice.title, notice.detail, QStringLiteral("exclamationmark.triangle"),
                                    std::nullopt, {}, ScreenToast::noticeDuration);
                     });
    return module;
}

} // namespace quillo
