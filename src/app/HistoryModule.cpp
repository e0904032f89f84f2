// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/HistoryModule.h"

#include "capture/Pipeline.h"
#include "core/QuickAccessService.h"
#include "history/HistoryStore.h"
#include "history/HistoryWindowController.h"
#include "scrolling/ScrollingCapture.h"

namespace quillo::HistoryModule {

std::unique_ptr<HistoryService> make(const Needs &needs)
{
    return std::make_unique<HistoryStore>(
        HistoryStore::Dependencies{.prefs = needs.prefs,
                                   .root = needs.root.isEmpty() ? HistoryStore::defaultRoot() : needs.root,
                                   .scheduler = needs.scheduler,
                                   .text = needs.text});
}

void attachWindow(HistoryService &history, const WindowNeeds &needs)
{
    auto *store = qobject_cast<HistoryStore *>(&history);
    if (!store)
        return;
    // A child of the store: the window goes with the history it shows.
    auto *controller = new HistoryWindowController({.store = *store,
                                                    .prefs = needs.prefs,
                                                    .scheduler = needs.scheduler,
                                                    .shell = needs.shell,
                                                    .editor = needs.editor,
                                                    .pins = needs.pins,
                                                    .pipeline = needs.pipeline,
                                                    .sharing = needs.sharing,
                                                    .showRetentionSettings = needs.showRetentionSettings},
                                                   needs.settings, store);
    store->setWindowOpener([controller] { controller->show(); });
}

void holdIndexingDuring(HistoryService &history, ScrollingService &scrolling, const Pipeline *pipeline,
                        QuickAccessService &quickAccess)
{
    auto *store = qobject_cast<HistoryStore *>(&history);
    if (!store)
        return;
    auto *capture = qobject_cast<ScrollingCapture *>(&scrolling);
    const auto inFlight = [store, capture, pipeline] {
        store->setCaptureInFlight((capture && capture->hasWorkInFlight()) ||
                                  (pipeline && pipeline->hasRunsInFlight()));
    };
    if (capture)
        QObject::connect(capture, &ScrollingCapture::workInFlightChanged, store, inFlight);
    if (pipeline)
        QObject::connect(pipeline, &Pipeline::runsInFlightChanged, store, inFlight);
    QObject::connect(&quickAccess, &QuickAccessService::hasCardsChanged, store,
                     [store, &quickAccess] { store->setCapturesKept(quickAccess.hasCards()); });
}

} // namespace quillo::HistoryModule
