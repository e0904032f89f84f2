// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/ScreenGrabBackend.h"
#include "platform/WindowListBackend.h"

#include <QHash>
#include <QPainter>

namespace quillo::test {

// Displays held as one image each, by name; areas are cut from them, windows come from a table.
class FakeScreenGrabber final : public ScreenGrabBackend
{
public:
    struct Window
    {
        QImage image;
        QString display;
        QRect pixels; // on display, its pixels
    };
    struct Request
    {
        QString display;
        std::optional<QRect> pixels;
    };

    QHash<QString, QImage> displays;
    QHash<WindowHandle, Window> windows;
    bool allowed = true;
    std::optional<ScreenGrabError> failure; // every grab fails with it when set
    QList<Request> areaRequests;
    QList<Options> optionRequests;
    QList<QStringList> displayBatches; // every grabDisplays call's displays

    bool captureAllowed() const override { return allowed; }
    void grabDisplay(const QString &display, const std::optional<QRect> &pixels, const Options &options,
                     Completion done) override
    {
        areaRequests.append({display, pixels});
        optionRequests.append(options);
        if (options.meanwhile)
            options.meanwhile();
        if (failure)
            return done(ScreenGrab::failure(failure->kind, failure->message));
        const auto found = displays.constFind(display);
        if (found == displays.constEnd())
            return done(ScreenGrab::failure(ScreenGrabError::Kind::noDisplay, QStringLiteral("unplugged")));
        const QRect area = pixels.value_or(found->rect());
        done(ScreenGrab::success(found->copy(area), display, area));
    }
    // Recorded, then grabbed display by display as the interface's own way does.
    void grabDisplays(const QStringList &names, const Options &options, Completions done) override
    {
        displayBatches.append(names);
        ScreenGrabBackend::grabDisplays(names, options, std::move(done));
    }
    void grabWindow(WindowHandle window, Completion done) override
    {
        if (failure)
            return done(ScreenGrab::failure(failure->kind, failure->message));
        const auto found = windows.constFind(window);
        if (found == windows.constEnd())
            return done(ScreenGrab::failure(ScreenGrabError::Kind::noWindow, QStringLiteral("gone")));
        done(ScreenGrab::success(found->image, found->display, found->pixels));
    }
    void setExcludedFromCapture(QWindow &, bool) override {}
};

class FakeWindowList final : public WindowListBackend
{
public:
    QList<WindowRecord> records;

    bool available() const override { return true; }
    QList<WindowRecord> windows() override { return records; }
    QImage icon(WindowHandle, int) override { return {}; }
};

// A solid window image of size, optionally with transparent rounded corners of radius pixels.
inline QImage windowImage(QSize size, QColor color, double radius = 0)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawRoundedRect(QRectF(QPointF(0, 0), QSizeF(size)), radius, radius);
    return image;
}

} // namespace quillo::test
