// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "overlay/CaptureTasks.h"

#include "capture/Capturer.h"
#include "capture/DisplayCatalog.h"
#include "capture/Pipeline.h"
#include "capture/ScreenStitching.h"
#include "core/ApplicationShell.h"
#include "core/EditorService.h"
#include "core/Preferences.h"
#include "core/QuickAccessService.h"
#include "core/SoundEffects.h"
#include "core/TextService.h"
#include "overlay/CaptureCollaborators.h"
#include "overlay/CapturePanels.h"

#include <QPointer>
#include <QTimer>

namespace quillo {

namespace {

int seconds(TimerInterval interval)
{
    switch (interval) {
    case TimerInterval::s3:
        return 3;
    case TimerInterval::s5:
        return 5;
    case TimerInterval::s10:
        return 10;
    }
    return 5;
}

} // namespace

// The picked windows of one multi-window capture, taken one after the other.
struct CaptureTasks::WindowBatch
{
    QList<CapturableWindow> windows;
    bool shadow = true;
    OverlayIntent intent;
    QList<WindowShot> shots;
};

CaptureTasks::CaptureTasks(const CaptureCollaborators &collaborators, QObject *parent)
    : QObject(parent), m_c(collaborators), m_combined(m_c.capturer, m_c.sounds, m_c.wallpaper)
{
    connect(&m_combined, &CombinedScreensCapture::failed, this, &CaptureTasks::failed);
    connect(&m_combined, &CombinedScreensCapture::displayTaken, this, &CaptureTasks::flash);
    connect(&m_combined, &CombinedScreensCapture::captured, this, &CaptureTasks::runPipeline);
}

QRectF CaptureTasks::globalRect(const DisplayInfo &display, const QRectF &rect)
{
    return rect.translated(display.frame.topLeft());
}

void CaptureTasks::captureFullscreen(const DisplayInfo &display)
{
    const QList<DisplayInfo> displays = m_c.displays.displays();
    if (displays.size() <= 1) {
        captureDisplay(display);
        return;
    }
    switch (m_c.prefs.overlay().fullscreenMode()) {
    case FullscreenMode::underPointer:
        captureDisplay(display);
        break;
    case FullscreenMode::eachScreen:
        captureEachDisplay(displays);
        break;
    case FullscreenMode::combined:
        m_combined.run(displays);
        break;
    case FullscreenMode::pick:
        m_c.panels.pickScreen([self = QPointer(this)](std::optional<DisplayInfo> picked) {
            if (self && picked)
                self->capturePickedDisplay(*picked);
        });
        break;
    }
}

void CaptureTasks::startTimer(const DisplayInfo &display, const std::optional<QRectF> &rect)
{
    m_countingDown = true;
    m_c.panels.startCountdown(seconds(m_c.prefs.overlay().timerInterval()), display,
                              [self = QPointer(this), display, rect](bool completed) {
                                  if (!self)
                                      return;
                                  self->m_countingDown = false;
                                  if (completed)
                                      self->captureAfterTimer(display, rect);
                              });
}

void CaptureTasks::cancelTimer()
{
    if (m_countingDown)
        m_c.panels.cancelCountdown();
}

void CaptureTasks::captureArea(const DisplayInfo &display, const QRectF &rect,
                               const std::optional<QImage> &frozen, OverlayIntent intent,
                               const std::optional<QString> &appName,
                               const std::optional<QString> &windowTitle)
{
    // Reading text is quiet: the flash alone says the area was taken.
    const bool quiet =
        intent.kind == OverlayIntent::Kind::ocr || intent.kind == OverlayIntent::Kind::translate;
    if (!quiet)
        playShutter();
    CaptureResult::Fields known;
    known.appName = appName;
    known.windowTitle = windowTitle;
    const Handoff handOff = [this, intent](const ResultRef &result) { deliver(result, intent); };
    if (frozen)
        handOffAndFlash(display, globalRect(display, rect), *frozen, CaptureResult::Kind::area, known,
                        handOff);
    else
        captureWhole(display, rect, CaptureResult::Kind::area, false, handOff, {}, known);
}

void CaptureTasks::captureWindow(const CapturableWindow &window, bool shadow, OverlayIntent intent)
{
    playShutter();
    m_c.capturer.captureWindow(
        window.windowID, shadow, m_c.capturer.currentOptions().colorProfile,
        [self = QPointer(this), window, intent](CaptureOutcome<Capturer::WindowImage> taken) {
            if (!self)
                return;
            if (!taken.ok()) {
                emit self->failed(*taken.failure);
                return;
            }
            self->flash(window.frame);
            CaptureResult::Fields fields;
            fields.appName = window.appName;
            fields.windowTitle = window.title;
            fields.screenRect = window.frame;
            self->deliver(CaptureResult::create(taken.value->image, taken.value->scale,
                                                CaptureResult::Kind::window, fields),
                          intent);
        });
}

void CaptureTasks::captureWindows(const QList<CapturableWindow> &windows, bool shadow, OverlayIntent intent)
{
    if (windows.isEmpty())
        return;
    playShutter();
    auto batch = std::make_shared<WindowBatch>();
    batch->windows = windows;
    batch->shadow = shadow;
    batch->intent = intent;
    captureNextWindow(batch);
}

void CaptureTasks::captureNextWindow(const std::shared_ptr<WindowBatch> &batch)
{
    if (batch->shots.size() == batch->windows.size()) {
        finishWindows(batch);
        return;
    }
    const CapturableWindow window = batch->windows.at(batch->shots.size());
    m_c.capturer.captureWindowWithShadow(
        window.windowID, batch->shadow,
        [self = QPointer(this), batch, window](CaptureOutcome<Capturer::WindowImage> taken) {
            if (!self)
                return;
            if (!taken.ok()) {
                // The first failure ends the batch: nothing is delivered.
                emit self->failed(*taken.failure);
                return;
            }
            batch->shots << WindowShot{window.frame, taken.value->image, taken.value->scale,
                                       QPointF(taken.value->body)};
            self->captureNextWindow(batch);
        });
}

void CaptureTasks::finishWindows(const std::shared_ptr<WindowBatch> &batch)
{
    const std::optional<ScreenStitching::Stitched> stitched =
        ScreenStitching::stitchWindowShots(batch->shots);
    if (!stitched)
        return;
    QRectF united;
    for (const CapturableWindow &window : std::as_const(batch->windows)) {
        flash(window.frame);
        united = united.united(window.frame);
    }
    CaptureResult::Fields fields;
    fields.appName = batch->windows.first().appName;
    fields.windowTitle = batch->windows.first().title;
    fields.screenRect = united;
    deliver(CaptureResult::create(stitched->image, stitched->scale, CaptureResult::Kind::window, fields),
            batch->intent);
}

void CaptureTasks::capturePreviousArea(const DisplayInfo &display, const StoredArea &area)
{
    captureWhole(display, area.rect, CaptureResult::Kind::area, true,
                 [this](const ResultRef &r) { runPipeline(r); });
}

void CaptureTasks::captureDisplay(const DisplayInfo &display)
{
    captureWhole(display, std::nullopt, CaptureResult::Kind::fullscreen, true,
                 [this](const ResultRef &r) { runPipeline(r); });
}

void CaptureTasks::captureEachDisplay(const QList<DisplayInfo> &displays)
{
    if (displays.isEmpty())
        return;
    playShutter();
    captureNextDisplay(displays);
}

void CaptureTasks::captureNextDisplay(QList<DisplayInfo> pending)
{
    if (pending.isEmpty())
        return;
    const DisplayInfo display = pending.takeFirst();
    const QPointer<CaptureTasks> self(this);
    auto next = [self, pending] {
        if (self)
            self->captureNextDisplay(pending);
    };
    // The next display once this one's pipeline has finished; a failed display is reported and skipped.
    captureWhole(
        display, std::nullopt, CaptureResult::Kind::fullscreen, false,
        [self, next](const ResultRef &result) { self->m_c.pipeline.run(result).then(self.data(), next); },
        next);
}

void CaptureTasks::capturePickedDisplay(const DisplayInfo &display)
{
    QTimer::singleShot(pickedDisplayDelayMs, this, [this, display] { captureDisplay(display); });
}

void CaptureTasks::captureAfterTimer(const DisplayInfo &display, const std::optional<QRectF> &rect)
{
    captureWhole(display, rect, rect ? CaptureResult::Kind::area : CaptureResult::Kind::fullscreen, true,
                 [this](const ResultRef &r) { runPipeline(r); });
}

void CaptureTasks::captureWhole(const DisplayInfo &display, const std::optional<QRectF> &rect,
                                CaptureResult::Kind kind, bool sound, const Handoff &handOff,
                                const std::function<void()> &afterFailure, const CaptureResult::Fields &known)
{
    if (sound)
        playShutter();
    m_c.capturer.captureArea(display, rect, std::nullopt, m_c.capturer.currentOptions(),
                             [self = QPointer(this), display, rect, kind, handOff, afterFailure,
                              known](CaptureOutcome<QImage> taken) {
                                 if (!self)
                                     return;
                                 if (!taken.ok()) {
                                     emit self->failed(*taken.failure);
                                     if (afterFailure)
                                         afterFailure();
                                     return;
                                 }
                                 const QRectF onScreen = rect ? globalRect(display, *rect) : display.frame;
                                 self->handOffAndFlash(display, onScreen, *taken.value, kind, known, handOff);
                             });
}

void CaptureTasks::handOffAndFlash(const DisplayInfo &display, const QRectF &onScreen, const QImage &image,
                                   CaptureResult::Kind kind, CaptureResult::Fields fields,
                                   const Handoff &handOff)
{
    // Named after what lay under the selection, else the application in front now.
    if (!fields.appName)
        fields.appName = frontmostAppName();
    fields.screenRect = onScreen;
    // The flash first: it is the shutter the user sees, and what the hand-off opens (an editor, a text
    // window) must not come up before it.
    flash(onScreen);
    handOff(CaptureResult::create(image, display.scale, kind, fields));
}

void CaptureTasks::deliver(const ResultRef &result, OverlayIntent intent)
{
    using Kind = OverlayIntent::Kind;
    switch (intent.kind) {
    case Kind::standard:
        runPipeline(result);
        break;
    case Kind::copy:
        // Processed and copied only: not saved, not in history, not uploaded.
        m_c.pipeline.postProcess(result).then(this, [this, result] {
            emit lastResultTaken(result);
            m_c.pipeline.copy(result);
            if (m_c.prefs.capture().afterShowQuickAccess())
                m_c.quickAccess.show(result);
        });
        break;
    case Kind::annotate:
        m_c.pipeline.redact(result).then(this, [this, result] {
            emit lastResultTaken(result);
            m_c.editor.openEditor(result);
        });
        break;
    case Kind::ocr:
        m_c.text.captureText(result);
        break;
    case Kind::translate:
        m_c.text.translateCapture(result);
        break;
    case Kind::askClaude:
        m_c.shell.openAskClaude(result->image(), result->scale());
        break;
    case Kind::record:
    case Kind::scrolling:
        break; // never a capture task
    }
}

void CaptureTasks::runPipeline(const ResultRef &result)
{
    m_c.pipeline.run(result);
}

void CaptureTasks::playShutter() const
{
    m_c.sounds.playShutterSound();
}

void CaptureTasks::flash(const QRectF &rect) const
{
    m_c.panels.flash(rect);
}

std::optional<QString> CaptureTasks::frontmostAppName() const
{
    return m_c.capturer.frontmostAppName();
}

} // namespace quillo
