// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/DeliveryModule.h"

#include "capture/Pipeline.h"
#include "core/ApplicationShell.h"
#include "core/CaptureResult.h"
#include "core/EditorService.h"
#include "core/Preferences.h"
#include "core/UnavailablePinService.h"
#include "core/UnavailableQuickAccessService.h"
#include "delivery/PinController.h"
#include "delivery/QuickAccessController.h"

#include <QDateTime>
#include <QUrl>

namespace quillo::DeliveryModule {

std::unique_ptr<PinService> makePins(const Needs &needs)
{
    if (!needs.pipeline)
        return std::make_unique<UnavailablePinService>();
    return std::make_unique<PinController>(PinnedWindow::Dependencies{needs.prefs.quickAccess(),
                                                                      *needs.pipeline, needs.editor,
                                                                      needs.scheduler, needs.windows},
                                           needs.history, needs.displays);
}

std::unique_ptr<QuickAccessService> makeQuickAccess(const Needs &needs, PinService &pins)
{
    if (!needs.pipeline)
        return std::make_unique<UnavailableQuickAccessService>();
    auto controller = std::make_unique<QuickAccessController>(
        QuickAccessController::Dependencies{.preferences = needs.prefs.quickAccess(),
                                            .capturePreferences = needs.prefs.capture(),
                                            .pipeline = *needs.pipeline,
                                            .editor = needs.editor,
                                            .uploads = needs.uploads,
                                            .pins = pins,
                                            .scheduler = needs.scheduler,
                                            .windowSystem = needs.windows,
                                            .clock = [] { return QDateTime::currentMSecsSinceEpoch(); },
                                            .capabilities = needs.capabilities,
                                            .displays = needs.displays});
    QObject::connect(
        controller.get(), &QuickAccessController::videoEditorRequested, controller.get(),
        [&shell = needs.shell](const QUrl &movie) { shell.openVideoEditor(movie.toLocalFile()); });
    return controller;
}

void connectPipeline(Pipeline *pipeline, QuickAccessService &quickAccess, EditorService &editor,
                     PinService &pins)
{
    if (!pipeline)
        return;
    QObject::connect(pipeline, &Pipeline::quickAccessRequested, &quickAccess, &QuickAccessService::show);
    QObject::connect(pipeline, &Pipeline::editorRequested, &editor, &EditorService::openEditor);
    QObject::connect(pipeline, &Pipeline::pinRequested, &pins,
                     [&pins](const std::shared_ptr<CaptureResult> &r) {
                         pins.openPin(r->image(), r->screenRect(), r->scale(), r->historyID());
                     });
}

} // namespace quillo::DeliveryModule
