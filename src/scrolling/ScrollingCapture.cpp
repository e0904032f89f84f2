// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "scrolling/ScrollingCapture.h"

#include "capture/DisplayCatalog.h"
#include "capture/Pipeline.h"
#include "core/AssignIfChanged.h"
#include "core/AsyncTask.h"
#include "core/CapturePreferences.h"
#include "core/CaptureResult.h"
#include "core/Logging.h"
#include "core/OverlayPreferences.h"
#include "core/SoundEffects.h"
#include "platform/ScrollPoster.h"
#include "scrolling/ScrollBorderView.h"
#include "scrolling/ScrollHUDView.h"
#include "scrolling/Stitcher.h"
#include "ui/DisposeLater.h"
#include "ui/HUDWindow.h"
#include "ui/Scheduler.h"
#include "ui/ScreenToast.h"

#include <cmath>
#include <memory>
#include <utility>

namespace quillo {

namespace {

constexpr double borderMargin = 3; // points around the region
constexpr double hudGap = 4;
constexpr double hudBottomMargin = 10;
constexpr double hudTopMargin = 30;
constexpr double hudInsideInset = 12;

} // namespace

ScrollingCapture::ScrollingCapture(Dependencies dependencies, QObject *parent)
    : ScrollingService(parent), m_deps(std::move(dependencies))
{
}

ScrollingCapture::~ScrollingCapture()
{
    if (m_active && m_deps.keys && m_deps.capabilities.globalKeyObservation)
        m_deps.keys->stopWatching();
    delete m_hud;
    delete m_border;
}

bool ScrollingCapture::isAvailable() const
{
    return (m_deps.capabilities.globalKeyObservation && m_deps.keys) ||
           (m_deps.capabilities.syntheticScroll && m_deps.scroller);
}

void ScrollingCapture::startScrolling(quint32 displayID, const QRectF &area)
{
    if (const std::optional<DisplayInfo> display = m_deps.displays.display(displayID))
        start(*display, area);
}

void ScrollingCapture::start(const DisplayInfo &display, const QRectF &rect)
{
    if (m_active || rect.width() < minimumWidth || rect.height() < minimumHeight)
        return;
    m_display = display;
    m_rect = display.pixelAligned(rect);
    m_stitcher.reset();
    setStitchedHeight(0);
    setActive(true);
    const quint64 run = ++m_run;
    showWindows();
    beginLoop(run);
    if (m_active && m_deps.overlayPreferences.scrollAuto())
        startAutoScroll();
}

void ScrollingCapture::finish(bool cancelled)
{
    if (!m_active)
        return;
    ++m_run;
    ++m_autoScrollRun;
    setAutoScrolling(false);
    closeWindows();
    // Before the capture ends: its work goes on in flight without a break until the delivery is over.
    if (!cancelled)
        deliver();
    setActive(false);
    // The strips of a tall capture run to hundreds of megabytes; nothing reads them once it is over.
    m_stitcher.reset();
}

void ScrollingCapture::deliver()
{
    if (!m_display || !m_stitcher)
        return;
    // Joining a tall capture takes a good part of a second: a worker does it while the interface goes on.
    // What the result needs from here is read now, before a next capture can change it.
    CaptureResult::Fields fields;
    fields.appName = m_deps.capturer.frontmostAppName();
    fields.screenRect = globalRegion();
    const double scale = m_display->scale;
    // The picture is taken out of the worker's answer, not copied: a copy kept there would be a second
    // holder, and the composition lets a tall picture's pixels go as it packs them only when the capture
    // alone holds them.
    using Joined = std::shared_ptr<std::optional<QImage>>;
    auto join = [pieces = m_stitcher->takePieces()]() mutable {
        return std::make_shared<std::optional<QImage>>(Stitcher::join(std::move(pieces)));
    };
    countDelivery(1);
    thenOn(runOnWorker(std::move(join)), this, [this, fields, scale](const Result<Joined> &joined) {
        std::optional<QImage> image =
            joined && *joined ? std::exchange(**joined, std::nullopt) : std::nullopt;
        if (!image) {
            countDelivery(-1);
            return;
        }
        m_deps.sounds.playShutterSound();
        const auto result = CaptureResult::create(*image, scale, CaptureResult::Kind::area, fields);
        image.reset();
        whenFinished(m_deps.pipeline.run(result), this, [this](const QFuture<void> &) { countDelivery(-1); });
    });
}

QRectF ScrollingCapture::globalRegion() const
{
    return m_display ? m_rect.translated(m_display->frame.topLeft()) : m_rect;
}

void ScrollingCapture::toggleAutoScroll()
{
    if (!m_active)
        return;
    if (m_autoScrolling) {
        // The running task finds a newer number at its next step and ends; the capture goes on by hand.
        ++m_autoScrollRun;
        setAutoScrolling(false);
        return;
    }
    startAutoScroll();
}

void ScrollingCapture::startAutoScroll()
{
    if (!m_deps.capabilities.syntheticScroll || !m_deps.scroller) {
        qCInfo(lcCapture, "Quillo: auto-scroll is unavailable in this session");
        if (m_deps.toast)
            m_deps.toast->show(tr("Auto-scroll is not available"),
                               tr("This session does not let Quillo scroll other windows. Scroll manually."),
                               QStringLiteral("hand.raised"), std::nullopt, {}, ScreenToast::noticeDuration);
        return;
    }
    setAutoScrolling(true);
    autoScrollStep(++m_autoScrollRun, 0, 0);
}

void ScrollingCapture::autoScrollStep(quint64 run, int rememberedHeight, int unchanged)
{
    if (run != m_autoScrollRun || !m_autoScrolling || !m_active)
        return;
    if (m_display)
        m_deps.scroller->scrollDown(globalRegion().center(), notchesFor(m_rect.height()));
    m_deps.scheduler.schedule(autoScrollWaitMs, this, [this, run, rememberedHeight, unchanged] {
        // Turned off or finished during the wait: this task has nothing more to say.
        if (run != m_autoScrollRun || !m_autoScrolling || !m_active)
            return;
        if (m_stitchedHeight != rememberedHeight) {
            autoScrollStep(run, m_stitchedHeight, 0);
        } else if (unchanged + 1 >= autoScrollStopChecks) {
            finish(false);
        } else {
            autoScrollStep(run, rememberedHeight, unchanged + 1);
        }
    });
}

int ScrollingCapture::notchesFor(double regionHeight)
{
    return std::max(1, int(0.45 * regionHeight / pointsPerNotch));
}

void ScrollingCapture::beginLoop(quint64 run)
{
    m_content.reset();
    m_deps.capturer.shareableContent([this, guard = QPointer<ScrollingCapture>(this), run](auto outcome) {
        if (!guard || run != m_run)
            return;
        m_content = outcome.value;
        capturePass(run);
    });
}

void ScrollingCapture::capturePass(quint64 run)
{
    if (run != m_run || !m_active || !m_display)
        return;
    const Capturer::Options options{false, false, m_deps.capturePreferences.colorProfile(), {}};
    m_deps.capturer.captureArea(
        *m_display, m_rect, m_content, options,
        [this, guard = QPointer<ScrollingCapture>(this), run](CaptureOutcome<QImage> outcome) {
            // A frame that arrives after its capture finished belongs to no run.
            if (!guard || run != m_run || !m_active)
                return;
            if (outcome.ok() && !takeFrame(*outcome.value))
                return;
            m_deps.scheduler.schedule(m_autoScrolling ? autoPassWaitMs : passWaitMs, this,
                                      [this, run] { capturePass(run); });
        });
}

bool ScrollingCapture::takeFrame(const QImage &frame)
{
    if (m_stitcher)
        m_stitcher->add(frame);
    else
        m_stitcher = std::make_unique<Stitcher>(frame);
    setStitchedHeight(m_stitcher->height());
    if (m_stitchedHeight >= heightLimit) {
        finish(false);
        return false;
    }
    m_stitcher->prepareStrip();
    return true;
}

QRectF ScrollingCapture::hudFrame(const QRectF &border, const QSizeF &size, const QRectF &display,
                                  const QMarginsF &room)
{
    const QSizeF visible(size.width() - room.left() - room.right(),
                         size.height() - room.top() - room.bottom());
    double x = border.center().x() - visible.width() / 2;
    x = std::max(display.left(), std::min(x, display.right() - visible.width()));
    double y = border.bottom() + hudGap;
    if (y + visible.height() > display.bottom() - hudBottomMargin)
        y = border.top() - hudGap - visible.height();
    if (y < display.top() + hudTopMargin)
        y = border.bottom() - hudInsideInset - visible.height();
    return QRectF(QPointF(x, y), visible).marginsAdded(room);
}

void ScrollingCapture::showWindows()
{
    if (!m_display)
        return;
    const QRectF border = globalRegion().adjusted(-borderMargin, -borderMargin, borderMargin, borderMargin);
    m_border = new HUDWindow(border.toAlignedRect(), HUDWindow::status, m_deps.windowSystem);
    m_border->setWindowTitle(tr("Scrolling Capture Area"));
    m_border->setIgnoresMouseEvents(true);
    m_border->setContentWidget(new ScrollBorderView);
    m_border->orderFront();
    ScrollBorderView::shapeWindow(*m_border);

    auto *view = new ScrollHUDView(this);
    connect(view, &ScrollHUDView::autoScrollToggled, this, &ScrollingCapture::toggleAutoScroll);
    connect(view, &ScrollHUDView::cancelled, this, [this] { finish(true); });
    connect(view, &ScrollHUDView::done, this, [this] { finish(false); });
    m_hud = new HUDWindow(QRect(), HUDWindow::status, m_deps.windowSystem);
    m_hud->setWindowTitle(tr("Scrolling Capture"));
    m_hud->setContentWidget(view);
    m_hud->setGeometry(
        hudFrame(border, view->sizeHint(), m_display->frame, QMarginsF(view->visibleMargins())).toRect());
    m_hud->orderFront();

    if (m_deps.keys && m_deps.capabilities.globalKeyObservation) {
        const quint64 run = m_run;
        m_deps.keys->watchEscapeAndConfirm([this, run](GlobalKeyMonitor::Key key) {
            if (run == m_run)
                finish(key == GlobalKeyMonitor::Key::escape);
        });
    }
}

void ScrollingCapture::closeWindows()
{
    // The HUD's own buttons end the capture.
    disposeLater(m_border);
    disposeLater(m_hud);
    if (m_deps.keys && m_deps.capabilities.globalKeyObservation)
        m_deps.keys->stopWatching();
}

void ScrollingCapture::setActive(bool active)
{
    const bool inFlight = hasWorkInFlight();
    assignIfChanged(m_active, active, this, &ScrollingCapture::runningChanged);
    if (hasWorkInFlight() != inFlight)
        emit workInFlightChanged();
}

void ScrollingCapture::countDelivery(int step)
{
    const bool inFlight = hasWorkInFlight();
    m_delivering += step;
    if (hasWorkInFlight() != inFlight)
        emit workInFlightChanged();
}

void ScrollingCapture::setStitchedHeight(int height)
{
    assignIfChanged(m_stitchedHeight, height, this, &ScrollingCapture::stitchedHeightChanged);
}

void ScrollingCapture::setAutoScrolling(bool on)
{
    assignIfChanged(m_autoScrolling, on, this, &ScrollingCapture::autoScrollingChanged);
}

} // namespace quillo
