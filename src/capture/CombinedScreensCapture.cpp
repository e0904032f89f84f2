// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "capture/CombinedScreensCapture.h"

#include "capture/ScreenStitching.h"
#include "core/SoundEffects.h"

#include <QGuiApplication>

#include <algorithm>
#include <numeric>

namespace quillo {

struct CombinedScreensCapture::Task
{
    Capturer &capturer;
    QList<DisplayInfo> displays;
    Collaborators collaborators;
    Capturer::Content content;
    QList<QImage> images;
};

void CombinedScreensCapture::run(Capturer &capturer, const QList<DisplayInfo> &displays,
                                 const Collaborators &collaborators)
{
    auto task = std::make_shared<Task>(Task{capturer, displays, collaborators, {}, {}});
    collaborators.sounds.playShutterSound();
    capturer.shareableContent([task](CaptureOutcome<Capturer::Content> content) {
        if (!content.ok()) {
            fail(task, *content.failure);
            return;
        }
        task->content = std::move(*content.value);
        captureNext(task);
    });
}

void CombinedScreensCapture::captureNext(const std::shared_ptr<Task> &task)
{
    if (task->images.size() == task->displays.size()) {
        finish(task);
        return;
    }
    const DisplayInfo &display = task->displays[task->images.size()];
    // Options are read anew for every display, as a setting may change between two captures.
    task->capturer.captureArea(display, std::nullopt, task->content, task->capturer.currentOptions(),
                               [task](CaptureOutcome<QImage> image) {
                                   if (!image.ok()) {
                                       fail(task, *image.failure);
                                       return;
                                   }
                                   task->images.append(std::move(*image.value));
                                   captureNext(task);
                               });
}

void CombinedScreensCapture::fail(const std::shared_ptr<Task> &task, const CaptureFailure &failure)
{
    if (task->collaborators.captureFailed)
        task->collaborators.captureFailed(failure);
}

void CombinedScreensCapture::finish(const std::shared_ptr<Task> &task)
{
    const QList<DisplayInfo> &displays = task->displays;
    QList<QImage> ordered;
    for (const int index : leftToRight(displays))
        ordered.append(task->images[index]);
    if (task->collaborators.flash) {
        for (const DisplayInfo &display : displays)
            task->collaborators.flash(display.frame);
    }
    std::optional<QImage> picture;
    if (!displays.isEmpty() && task->collaborators.desktopPicture)
        picture = task->collaborators.desktopPicture(displays[mainDisplay(displays)]);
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
    fields.appName = task->capturer.frontmostAppName();
    // One global coordinate system on this platform: the union needs no flip.
    fields.screenRect = united;
    fields.presented = true;
    if (!task->collaborators.deliver)
        return;
    task->collaborators.deliver(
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
