// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "capture/Capturer.h"

#include "capture/ScreenCatalog.h"
#include "core/CapturePreferences.h"
#include "core/WindowRole.h"
#include "imaging/ImageOps.h"
#include "imaging/WindowShadow.h"

#include <QApplication>
#include <QColorSpace>
#include <QCoreApplication>
#include <QSet>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace quillo {

namespace {

constexpr double minimumWindowSide = 40; // points
constexpr double invisibleAlpha = 0.01;
constexpr int iconSize = 64;

CaptureFailure fromGrab(const ScreenGrabError &error)
{
    switch (error.kind) {
    case ScreenGrabError::Kind::noWindow:
        return CaptureFailure::of(CaptureFailure::Error::noWindow);
    case ScreenGrabError::Kind::noDisplay:
        return CaptureFailure::of(CaptureFailure::Error::noDisplay);
    case ScreenGrabError::Kind::refused:
        return CaptureFailure::of(CaptureFailure::Error::permission);
    case ScreenGrabError::Kind::failed:
        break;
    }
    return CaptureFailure::platform(error.message);
}

ScreenGrabBackend::Options grabOptions(const Capturer::Options &options)
{
    return {options.showCursor, options.hideDesktopIcons, options.meanwhile};
}

CaptureOutcome<QImage> imageOf(ScreenGrab grab, ColorProfile profile)
{
    if (!grab.ok())
        return CaptureOutcome<QImage>::failed(fromGrab(*grab.error));
    return CaptureOutcome<QImage>::success(Capturer::applyColorProfile(std::move(grab.image), profile));
}

} // namespace

Capturer::Capturer(ScreenGrabBackend &grabber, WindowListBackend &windowList,
                   const CapturePreferences *preferences, DisplaySource displays)
    : m_grabber(grabber), m_windowList(windowList), m_preferences(preferences),
      m_displays(displays ? std::move(displays) : DisplaySource(&ScreenCatalog::displays))
{
}

Capturer::Options Capturer::options(const CapturePreferences &preferences)
{
    return {preferences.showCursor(), preferences.hideDesktopIcons(), preferences.colorProfile(), {}};
}

Capturer::Options Capturer::currentOptions() const
{
    return m_preferences ? options(*m_preferences) : Options();
}

void Capturer::shareableContent(const CaptureCompletion<Content> &done)
{
    if (!m_grabber.captureAllowed()) {
        done(CaptureOutcome<Content>::failed(CaptureFailure::of(CaptureError::permission)));
        return;
    }
    done(CaptureOutcome<Content>::success({m_displays(), m_windowList.windows()}));
}

void Capturer::resolveContent(const std::optional<Content> &content, const CaptureCompletion<Content> &done)
{
    if (content) {
        done(CaptureOutcome<Content>::success(*content));
        return;
    }
    shareableContent(done);
}

void Capturer::captureArea(const DisplayInfo &display, const std::optional<QRectF> &rect,
                           const std::optional<Content> &content, const Options &options,
                           const CaptureCompletion<QImage> &done)
{
    // An area needs only the displays: without given content the window list is not read.
    std::optional<Content> known = content;
    if (!known && m_grabber.captureAllowed())
        known = Content{m_displays(), {}};
    resolveContent(known, [this, display, rect, options, done](CaptureOutcome<Content> resolved) {
        if (!resolved.ok()) {
            done(CaptureOutcome<QImage>::failed(*resolved.failure));
            return;
        }
        if (!attached(display, resolved.value->displays)) {
            done(CaptureOutcome<QImage>::failed(CaptureFailure::of(CaptureError::noDisplay)));
            return;
        }
        m_grabber.grabDisplay(display.name, areaPixels(display, rect), grabOptions(options),
                              [profile = options.colorProfile, done](ScreenGrab grab) {
                                  done(imageOf(std::move(grab), profile));
                              });
    });
}

void Capturer::captureDisplays(const QList<DisplayInfo> &displays, const Options &options,
                               const std::function<void(QList<CaptureOutcome<QImage>>)> &done)
{
    if (!m_grabber.captureAllowed()) {
        done(QList<CaptureOutcome<QImage>>(
            displays.size(), CaptureOutcome<QImage>::failed(CaptureFailure::of(CaptureError::permission))));
        return;
    }
    const QList<DisplayInfo> current = m_displays();
    QStringList names;
    for (const DisplayInfo &display : displays) {
        if (attached(display, current))
            names << display.name;
    }
    m_grabber.grabDisplays(
        names, grabOptions(options),
        [displays, current, profile = options.colorProfile, done](QList<ScreenGrab> grabs) {
            QList<CaptureOutcome<QImage>> outcomes;
            qsizetype next = 0;
            for (const DisplayInfo &display : displays) {
                if (attached(display, current) && next < grabs.size())
                    outcomes.append(imageOf(std::move(grabs[next++]), profile));
                else
                    outcomes.append(
                        CaptureOutcome<QImage>::failed(CaptureFailure::of(CaptureError::noDisplay)));
            }
            done(std::move(outcomes));
        });
}

bool Capturer::attached(const DisplayInfo &display, const QList<DisplayInfo> &displays)
{
    return std::any_of(displays.cbegin(), displays.cend(),
                       [&](const DisplayInfo &each) { return each.id == display.id; });
}

void Capturer::captureWindow(WindowHandle windowID, bool withShadow, ColorProfile profile,
                             const CaptureCompletion<WindowImage> &done)
{
    m_grabber.grabWindow(windowID, [this, withShadow, profile, done](ScreenGrab grab) {
        if (!grab.ok()) {
            done(CaptureOutcome<WindowImage>::failed(fromGrab(*grab.error)));
            return;
        }
        const double scale = scaleFor(grab);
        WindowImage result{grab.image, scale, {}};
        if (withShadow) {
            const QSize body = grab.image.size();
            if (const auto shadowed = WindowShadow::apply(grab.image, scale)) {
                // Trimming finds nothing only for a fully transparent window: keep the canvas then.
                result.image = ImageOps::trimTransparent(*shadowed).value_or(*shadowed);
                result.body = bodyOffset(result.image, body);
            }
        }
        result.image = applyColorProfile(std::move(result.image), profile);
        done(CaptureOutcome<WindowImage>::success(std::move(result)));
    });
}

void Capturer::captureWindowWithShadow(WindowHandle windowID, bool withShadow,
                                       const CaptureCompletion<WindowImage> &done)
{
    captureWindow(windowID, withShadow, currentOptions().colorProfile,
                  [withShadow, done](CaptureOutcome<WindowImage> outcome) {
                      if (outcome.ok() && !withShadow)
                          outcome.value->body = QPoint(0, 0);
                      done(std::move(outcome));
                  });
}

void Capturer::captureWindowCorner(WindowHandle windowID,
                                   const std::function<void(std::optional<double>)> &done)
{
    m_grabber.grabWindow(windowID, [this, done](ScreenGrab grab) {
        if (!grab.ok()) {
            done(std::nullopt);
            return;
        }
        done(cornerRadius(grab.image, scaleFor(grab)));
    });
}

std::optional<QString> Capturer::frontmostAppName()
{
    const std::optional<WindowRecord> front = frontmostWindow(m_windowList.windows());
    if (!front || front->appName.isEmpty())
        return std::nullopt;
    return front->appName;
}

std::optional<WindowRecord> Capturer::frontmostWindow(const QList<WindowRecord> &windows)
{
    const qint64 ownProcess = QCoreApplication::applicationPid();
    for (const WindowRecord &record : windows) {
        if (record.level != WindowRecord::Level::normal || !record.viewable || record.excludedFromCapture)
            continue;
        if (record.processId == ownProcess)
            continue;
        return record;
    }
    return std::nullopt;
}

QList<CapturableWindow> Capturer::capturableWindows(const Content &content)
{
    QList<CapturableWindow> windows;
    for (const WindowRecord &record : filterWindows(withShownFrames(content.windows))) {
        windows.append(
            {record.id, record.frame, record.appName, record.title, m_windowList.icon(record.id, iconSize)});
    }
    return windows;
}

std::optional<QRect> Capturer::areaPixels(const DisplayInfo &display, const std::optional<QRectF> &rect)
{
    if (!rect)
        return std::nullopt;
    const QRectF snapped = display.pixelAligned(*rect);
    const double s = display.scale;
    return QRect(int(std::lround(snapped.x() * s)), int(std::lround(snapped.y() * s)),
                 int(std::lround(snapped.width() * s)), int(std::lround(snapped.height() * s)));
}

QList<WindowRecord> Capturer::filterWindows(const QList<WindowRecord> &records)
{
    QList<WindowRecord> kept;
    QSet<WindowHandle> seen;
    for (const WindowRecord &record : records) {
        if (record.id.isNull() || seen.contains(record.id))
            continue; // the first record of an id wins
        seen.insert(record.id);
        const QRectF &frame = record.frame;
        const bool keep = record.level == WindowRecord::Level::normal && record.viewable && record.hasOwner &&
                          !record.excludedFromCapture && frame.width() >= minimumWindowSide &&
                          frame.height() >= minimumWindowSide &&
                          (!record.alpha || *record.alpha > invisibleAlpha);
        if (keep)
            kept.append(record);
    }
    return kept;
}

QList<WindowRecord> Capturer::withShownFrames(QList<WindowRecord> records)
{
    QHash<quint64, QRectF> shown;
    for (const QWidget *widget : QApplication::topLevelWidgets()) {
        const QVariant frame = widget->property(shownFrameProperty);
        if (frame.isValid() && widget->windowHandle())
            shown.insert(widget->windowHandle()->winId(), frame.toRect());
    }
    if (shown.isEmpty())
        return records;
    const qint64 ownProcess = QCoreApplication::applicationPid();
    for (WindowRecord &record : records) {
        const auto frame = shown.constFind(record.id.value());
        if (record.processId != ownProcess || frame == shown.cend())
            continue;
        if (const QRectF cut = record.frame & *frame; !cut.isEmpty())
            record.frame = cut;
    }
    return records;
}

QPoint Capturer::bodyOffset(const QImage &shadowed, const QSize &bodySize)
{
    const int pw = bodySize.width();
    const int ph = bodySize.height();
    const int bodyX = int(std::lround((shadowed.width() - pw) * 0.5));
    // The shadow is deeper below the window than above it.
    const int estimatedY = int(std::lround((shadowed.height() - ph) * 0.35));
    const auto bitmap = ImageOps::bitmap(shadowed);
    if (!bitmap || bitmap->width < 1)
        return {bodyX, estimatedY};
    const int column = std::min(bitmap->width - 1, int(pw * 0.5 + bodyX));
    int first = -1, last = -1;
    for (int y = 0; y < bitmap->height; ++y) {
        if ((bitmap->pixel(column, y) >> 24) >= 250) {
            if (first < 0)
                first = y;
            last = y;
        }
    }
    const bool matches = first >= 0 && std::abs(last - first + 1 - ph) <= 3;
    return {bodyX, matches ? first : estimatedY};
}

std::optional<double> Capturer::cornerRadius(const QImage &window, double scale)
{
    if (window.isNull() || !(scale > 0))
        return std::nullopt;
    const double side = std::min({64.0, window.width() / scale / 2, window.height() / scale / 2});
    if (side < 8)
        return std::nullopt;
    const int pixels = int(side * scale);
    const auto corner = ImageOps::crop(window, QRect(0, 0, pixels, pixels));
    const auto bitmap = corner ? ImageOps::bitmap(*corner) : std::nullopt;
    if (!bitmap)
        return std::nullopt;
    // On a rounded corner of radius r the arc crosses the diagonal r x (1 - 1/sqrt 2) from the corner.
    constexpr double diagonalShare = 0.29289321881345254;
    for (int i = 0; i < std::min(bitmap->width, bitmap->height); ++i) {
        if ((bitmap->pixel(i, i) >> 24) >= 128)
            return i / diagonalShare / scale * (bitmap->width / (side * scale));
    }
    return std::nullopt;
}

QImage Capturer::applyColorProfile(QImage image, ColorProfile profile)
{
    // X11 has no colour management: screen pixels are sRGB values. "Native" leaves them untagged
    // (the display's own space); P3 converts them into that space.
    switch (profile) {
    case ColorProfile::srgb:
        image.setColorSpace(QColorSpace::SRgb);
        break;
    case ColorProfile::p3:
        image.setColorSpace(QColorSpace::SRgb);
        image.convertToColorSpace(QColorSpace::DisplayP3);
        break;
    case ColorProfile::native:
        break;
    }
    return image;
}

double Capturer::scaleFor(const ScreenGrab &grab) const
{
    if (grab.display.isEmpty())
        return 1;
    for (const DisplayInfo &display : m_displays()) {
        if (display.name == grab.display)
            return display.scale;
    }
    return 1;
}

} // namespace quillo
