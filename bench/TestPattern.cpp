// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestPattern.h"

#include <QPainter>
#include <QRandomGenerator>

namespace quillo {

namespace {

void paintRamps(QImage &frame)
{
    const int w = frame.width(), h = frame.height();
    for (int y = 0; y < h; ++y) {
        auto *row = reinterpret_cast<QRgb *>(frame.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const int grey = x * 255 / w;
            row[x] = y > h * 3 / 4 ? qRgb(grey, grey, grey)
                                   : qRgb(x * 255 / w, y * 255 / h, 255 - (x + y) * 255 / (w + h));
        }
    }
}

void paintBall(QImage &frame, int index)
{
    const int w = frame.width(), h = frame.height();
    QPainter painter(&frame);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(w * (0.2 + 0.6 * (index % 300) / 300.0), h * 0.45);
    QRadialGradient ball(centre - QPointF(h / 20.0, h / 20.0), h / 6.0);
    ball.setColorAt(0, QColor(255, 250, 240));
    ball.setColorAt(1, QColor(120, 20, 60));
    painter.setPen(Qt::NoPen);
    painter.setBrush(ball);
    painter.drawEllipse(centre, h / 7.0, h / 7.0);
}

void paintNoise(QImage &frame, int index)
{
    const int w = frame.width(), h = frame.height();
    QRandomGenerator random(quint32(index + 1));
    const int side = h / 12;
    for (int square = 0; square < 4; ++square) {
        const QPoint at(w / 10 + square * w / 4, square % 2 ? h / 8 : h * 5 / 8);
        for (int y = at.y(); y < at.y() + side; ++y) {
            auto *row = reinterpret_cast<QRgb *>(frame.scanLine(y));
            for (int x = at.x(); x < at.x() + side; ++x) {
                const quint32 n = random.generate();
                row[x] = square < 2 ? qRgb(n & 0xff, (n >> 8) & 0xff, (n >> 16) & 0xff)
                                    : qRgb(n & 0xff, n & 0xff, n & 0xff);
            }
        }
    }
}

} // namespace

QImage TestPattern::gradientAndNoise(QSize size, int frame)
{
    QImage image(size, QImage::Format_RGB32);
    paintRamps(image);
    paintBall(image, frame);
    paintNoise(image, frame);
    return image;
}

} // namespace quillo
