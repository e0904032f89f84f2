// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/ScreenGrabBackend.h"
#include "platform/WindowListBackend.h"

#include <QHash>
#include <QPainter>

namespace quillo::test {

// A virtual desktop held in one image; areas are cut from it, windows come from a table.
class FakeScreenGrabber final : public ScreenGrabBackend
{
public:
    struct Window
    {
        QImage image;
        QRect pixels;
    };

    QImage desktop;
    QHash<quint32, Window> windows;
    bool allowed = true;
    std::optional<ScreenGrabError> failure; // every grab fails with it when set
    QList<QRect> areaRequests;
    QList<Options> optionRequests;

    bool captureAllowed() const override { return allowed; }
    void grabArea(const QRect &pixels, const Options &options, Completion done) override
    {
        areaRequests.append(pixels);
        optionRequests.append(options);
        if (failure)
            return done(ScreenGrab::failure(failure->kind, failure->message));
        done(ScreenGrab::success(desktop.copy(pixels), pixels));
    }
    void grabWindow(quint32 windowId, Completion done) override
    {
        if (failure)
            return done(ScreenGrab::failure(failure->kind, failure->message));
        const auto found = windows.constFind(windowId);
        if (found == windows.constEnd())
            return done(ScreenGrab::failure(ScreenGrabError::Kind::noWindow, QStringLiteral("gone")));
        done(ScreenGrab::success(found->image, found->pixels));
    }
    void setExcludedFromCapture(quint32, bool) override {}
};

class FakeWindowList final : public WindowListBackend
{
public:
    QList<WindowRecord> records;

    bool available() const override { return true; }
    QList<WindowRecord> windows() override { return records; }
    QImage icon(quint32, int) override { return {}; }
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
