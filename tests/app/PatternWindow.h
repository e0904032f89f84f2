// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCoreApplication>
#include <QPainter>
#include <QRasterWindow>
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
        QTest::qWaitForWindowExposed(this);
        QTest::qWait(200);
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
