// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "support/WaitUntil.h"

#include <QCoreApplication>
#include <QPainter>
#include <QRasterWindow>
#include <QScreen>
#include <QTest>

namespace quillo::test {

// Every pixel a colour of its own, from its place on the root window.
inline QRgb patternAt(int x, int y)
{
    return qRgb(x & 0xff, y & 0xff, ((x >> 8) << 4) | (y >> 8));
}

// A window of this test's own client painted with patternAt, so a capture can be checked pixel by pixel
// wherever the window manager puts it. framed: with the window manager's decorations.
class PatternWindow : public QRasterWindow
{
public:
    explicit PatternWindow(const QRect &rect, bool framed = false)
    {
        setFlags(framed ? Qt::Window : Qt::Window | Qt::FramelessWindowHint);
        setGeometry(rect);
        setTitle(QStringLiteral("Pattern"));
        show();
        if (!QTest::qWaitForWindowExposed(this))
            ADD_FAILURE() << "the pattern window never showed";
        // What a capture reads: the pattern on the screen, where the window manager placed the window.
        if (!waitUntil([this] { return onScreen(); }))
            ADD_FAILURE() << "the pattern never reached the screen";
    }

    bool onScreen() const
    {
        const QRect at = geometry();
        const QRect display = screen()->geometry();
        const QImage shot =
            screen()->grabWindow(0, at.x() - display.x(), at.y() - display.y(), 2, 2).toImage();
        return shot.width() == 2 && (shot.pixel(0, 0) & 0xffffff) == (patternAt(at.x(), at.y()) & 0xffffff) &&
               (shot.pixel(1, 1) & 0xffffff) == (patternAt(at.x() + 1, at.y() + 1) & 0xffffff);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QImage image(size(), QImage::Format_RGB32);
        const QPoint origin = geometry().topLeft();
        for (int y = 0; y < image.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                line[x] = patternAt(origin.x() + x, origin.y() + y);
        }
        QPainter(this).drawImage(0, 0, image);
    }
};

} // namespace quillo::test
