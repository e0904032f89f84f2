// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/wayland/WaylandScreenGrabber.h"

#include "core/EncodedOrigin.h"
#include "core/Logging.h"
#include "platform/wayland/CompositorSync.h"
#include "platform/wayland/OwnPanels.h"
#include "platform/wayland/PortalStillFile.h"

#include <QFutureWatcher>
#include <QPointer>
#include <QtConcurrent>

namespace quillo {

namespace {

ScreenGrab failedGrab(const PortalScreenshot::Answer &answer)
{
    using Outcome = PortalScreenshot::Answer::Outcome;
    const ScreenGrabError::Kind kind =
        answer.outcome == Outcome::refused || answer.outcome == Outcome::unavailable
            ? ScreenGrabError::Kind::refused
            : ScreenGrabError::Kind::failed;
    return ScreenGrab::failure(kind, answer.message);
}

// The whole desktop's still in pixels, as the portal draws it (at the largest scale).
QSize stillSize(const StillLayout &layout)
{
    const QRect bounds = layout.bounds();
    return QSize(int(std::lround(bounds.width() * layout.largestScale())),
                 int(std::lround(bounds.height() * layout.largestScale())));
}

} // namespace

WaylandScreenGrabber::WaylandScreenGrabber(PortalScreenshot &portal, OwnPanels &panels, Layout layout,
                                           QObject *parent)
    : QObject(parent), m_portal(portal), m_panels(panels), m_layout(std::move(layout))
{
}

bool WaylandScreenGrabber::captureAllowed() const
{
    return m_portal.available();
}

void WaylandScreenGrabber::grabDisplay(const QString &display, const std::optional<QRect> &pixels,
                                       const Options &options, Completion done)
{
    still({{display, pixels}}, options, [done = std::move(done)](QList<ScreenGrab> grabs) {
        done(grabs.isEmpty() ? ScreenGrab::failure(ScreenGrabError::Kind::failed, QString())
                             : std::move(grabs.first()));
    });
}

void WaylandScreenGrabber::grabDisplays(const QStringList &displays, const Options &options, Completions done)
{
    QList<Ask> asks;
    for (const QString &display : displays)
        asks.append({display, std::nullopt});
    still(std::move(asks), options, std::move(done));
}

void WaylandScreenGrabber::grabWindow(WindowHandle, Completion done)
{
    done(ScreenGrab::failure(ScreenGrabError::Kind::noWindow,
                             QStringLiteral("Single windows cannot be captured in this session.")));
}

void WaylandScreenGrabber::setExcludedFromCapture(QWindow &window, bool excluded)
{
    if (excluded)
        m_panels.add(window);
    else
        m_panels.remove(window);
}

void WaylandScreenGrabber::still(QList<Ask> asks, const Options &options, Completions done)
{
    // The still's memory is made ready while the portal works: its pages' first touch is off the way.
    QFuture<PngDecoder::Memory> memory =
        QtConcurrent::run(&PngDecoder::Memory::forImage, stillSize(m_layout()),
                          qint64(PortalStillFile::decodeLimitMegabytes) << 20);
    m_panels.hideShown([this, self = QPointer(this), asks = std::move(asks), meanwhile = options.meanwhile,
                        memory, done = std::move(done)](QList<QPointer<QWindow>> hidden) mutable {
        if (!self)
            return;
        auto ask = [this, self, asks = std::move(asks), meanwhile = std::move(meanwhile), hidden, memory,
                    done = std::move(done)]() mutable {
            if (!self)
                return;
            m_portal.take([this, self, asks = std::move(asks), hidden, memory,
                           done = std::move(done)](PortalScreenshot::Answer answer) mutable {
                OwnPanels::showAgain(hidden);
                if (self)
                    taken(std::move(answer), std::move(asks), std::move(memory), std::move(done));
            });
            if (meanwhile)
                meanwhile();
        };
        // The still is asked for once the compositor has taken the panels out of its scene.
        if (hidden.isEmpty())
            ask();
        else
            CompositorSync::afterHandled(this, std::move(ask));
    });
}

void WaylandScreenGrabber::taken(PortalScreenshot::Answer answer, QList<Ask> asks,
                                 QFuture<PngDecoder::Memory> memory, Completions done)
{
    if (answer.outcome != PortalScreenshot::Answer::Outcome::taken) {
        qCWarning(lcPlatform).noquote() << "Quillo: no still from the portal:" << answer.message;
        QList<ScreenGrab> grabs;
        for (qsizetype i = 0; i < asks.size(); ++i)
            grabs.append(failedGrab(answer));
        done(std::move(grabs));
        return;
    }
    const StillLayout layout = m_layout();
    auto *watcher = new QFutureWatcher<QList<ScreenGrab>>(this);
    connect(watcher, &QFutureWatcher<QList<ScreenGrab>>::finished, this, [watcher, done = std::move(done)] {
        watcher->deleteLater();
        // Taken, not copied: an image the future still shared would be copied whole by the first change
        // of its metadata (the colour profile), and lose the portal's file with it.
        done(watcher->future().takeResult());
    });
    watcher->setFuture(
        QtConcurrent::run([answer = std::move(answer), asks = std::move(asks), layout, memory]() mutable {
            memory.waitForFinished();
            const PortalStillFile::Loaded loaded =
                PortalStillFile::load(answer.uri, answer.asked, memory.takeResult());
            QList<ScreenGrab> grabs;
            for (const Ask &ask : asks) {
                if (loaded.image.isNull()) {
                    grabs.append(ScreenGrab::failure(ScreenGrabError::Kind::failed, loaded.error));
                    continue;
                }
                const StillLayout::Display *display = layout.find(ask.display);
                std::optional<QImage> image = layout.cut(loaded.image, ask.display, ask.pixels);
                if (!display || !image) {
                    grabs.append(
                        ScreenGrab::failure(ScreenGrabError::Kind::noDisplay,
                                            QStringLiteral("No display named \"%1\".").arg(ask.display)));
                    continue;
                }
                const QSize size = image->size();
                QRect pixels = ask.pixels.value_or(QRect(QPoint(0, 0), size));
                // The whole still at its own scale is the portal's file itself: a PNG of it keeps that file.
                if (size == loaded.image.size() && display->scale == layout.largestScale())
                    image = EncodedOrigin::attach(*image, loaded.bytes, loaded.format);
                grabs.append(ScreenGrab::success(std::move(*image), ask.display, pixels));
            }
            return grabs;
        }));
}

} // namespace quillo
