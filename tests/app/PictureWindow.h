// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/EndToEndSession.h"

#include <QFont>
#include <QPainter>
#include <QRasterWindow>
#include <QTest>

namespace quillo::test {

// A frameless window of this test's own client showing a picture.
class PictureWindow : public QRasterWindow
{
public:
    PictureWindow(const QImage &picture, QPoint at) : m_picture(picture)
    {
        setFlags(Qt::Window | Qt::FramelessWindowHint);
        setGeometry(QRect(at, picture.size()));
        show();
        if (!QTest::qWaitForWindowExposed(this))
            ADD_FAILURE() << "the window never showed";
        // What a capture reads: the picture's corner on the screen.
        if (!waitUntil([&] {
                const QImage shot = screenPixels(QRect(geometry().topLeft(), QSize(1, 1)));
                return !shot.isNull() && (shot.pixel(0, 0) & 0xffffff) == (m_picture.pixel(0, 0) & 0xffffff);
            }))
            ADD_FAILURE() << "the picture never reached the screen";
    }

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).drawImage(0, 0, m_picture); }

private:
    QImage m_picture;
};

// DejaVu Sans at a size in pixels.
inline QFont sans(int pixelSize)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixelSize);
    return font;
}

// Dark text at 20 pixels on white, each line from its baseline.
inline QImage textPicture(QSize size, const QList<std::pair<QString, QPoint>> &lines)
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setFont(sans(20));
    painter.setPen(QColor(20, 20, 20));
    for (const auto &[text, baseline] : lines)
        painter.drawText(baseline, text);
    return picture;
}

} // namespace quillo::test
