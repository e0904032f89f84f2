// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "capture/CombinedScreensCapture.h"

#include "capture/DesktopPictureSource.h"
#include "capture/ScreenStitching.h"
#include "core/SoundEffects.h"

#include <QGuiApplication>

#include <algorithm>
#include <numeric>

namespace quillo {

struct CombinedScreensCapture::Run
{
    QList<DisplayInfo> displays;
    Capturer::Content content;
    QList<QImage> images;
};

CombinedScreensCapture::CombinedScreensCapture(Capturer &capturer, SoundEffects &sounds,
                                               const DesktopPictureSource *pictures, QObject *parent)
    : QObject(parent), m_capturer(capturer), m_sounds(sounds), m_pictures(pictures)
{
}

void CombinedScreensCapture::run(const QList<DisplayInfo> &displays)
{
    auto run = std::make_shared<Run>(Run{displays, {}, {}});
    m_sounds.playShutterSound();
    m_capturer.shareableContent([self = QPointer(this), run](CaptureOutcome<Capturer::Content> content) {
        if (!self)
            return;
        if (!content.ok()) {
            emit self->failed(*content.failure);
            return;
        }
        run->content = std::move(*content.value);
        self->captureNext(run);
    });
}

void CombinedScreensCapture::captureNext(const std::shared_ptr<Run> &run)
{
    if (run->images.size() == run->displays.size()) {
        finish(*run);
        return;
    }
    const DisplayInfo &display = run->displays[run->images.size()];
    // Options are read anew for every display, as a setting may change between two captures.
    m_capturer.captureArea(display, std::nullopt, run->content, m_capturer.currentOptions(),
                           [self = QPointer(this), run](CaptureOutcome<QImage> image) {
                               if (!self)
                                   return;
                               if (!image.ok()) {
                                   emit self->failed(*image.failure);
                                   return;
                               }
                               run->images.append(std::move(*image.value));
                               self->captureNext(run);
                           });
}

void CombinedScreensCapture::finish(const Run &run)
{
    const QList<DisplayInfo> &displays = run.displays;
    QList<QImage> ordered;
    for (const int index : leftToRight(displays))
        ordered.append(run.images[index]);
    for (const DisplayInfo &display : displays)
        emit displayTaken(display.frame);
    std::optional<QImage> picture;
    if (!displays.isEmpty() && m_pictures)
        picture = m_pictures->desktopPicture(displays[mainDisplay(displays)]);
    const auto image = ScreenStitching::composeScreens(ordered, picture);
    if (!image)
        return;
    double scale = 0;
    QRectF united;
    for (const DisplayInfo &display : displays) {
        scale = std::max(scale, display.scale);
        united = united.isNull() ? display.frame : united.united(display.frame);
    }
    CaptureResult::Fields fields;
    fields.appName = m_capturer.frontmostAppName();
    // One global coordinate system on this platform: the union needs no flip.
    fields.screenRect = united;
    fields.presented = true;
    emit captured(
        CaptureResult::create(*image, scale > 0 ? scale : 2, CaptureResult::Kind::fullscreen, fields));
}

QList<int> CombinedScreensCapture::leftToRight(const QList<DisplayInfo> &displays)
{
    QList<int> order(displays.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return displays[a].frame.left() < displays[b].frame.left(); });
    return order;
}

int CombinedScreensCapture::mainDisplay(const QList<DisplayInfo> &displays)
{
    const QScreen *primary = QGuiApplication::primaryScreen();
    for (qsizetype i = 0; i < displays.size(); ++i) {
        if (primary && displays[i].screen == primary)
            return int(i);
    }
    return 0;
}

} // namespace quillo
