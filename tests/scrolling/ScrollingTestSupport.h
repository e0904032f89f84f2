// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QPainter>

#include <cstring>
#include <optional>

namespace quillo::test {

// A tall page whose every pixel row is its own: each row a grey level and a pattern that follow from its
// number, so a shifted view matches at one shift only.
inline QImage page(int width, int height)
{
    QImage image(width, height, QImage::Format_RGBA8888_Premultiplied);
    for (int y = 0; y < height; ++y) {
        auto *row = reinterpret_cast<uchar *>(image.scanLine(y));
        const int base = (y * 97 + (y * y) % 89) % 200 + 20;
        for (int x = 0; x < width; ++x) {
            const int level = (base + ((x / 8 + y) % 5) * 7) % 256;
            row[x * 4] = uchar(level);
            row[x * 4 + 1] = uchar((level * 3) % 256);
            row[x * 4 + 2] = uchar(255 - level);
            row[x * 4 + 3] = 255;
        }
    }
    return image;
}

// The region's view of the page scrolled down by offset rows, with a bar fixed over its top and bottom.
struct View
{
    int height = 300;
    int headerRows = 0;
    int footerRows = 0;

    QImage at(const QImage &page, int offset) const
    {
        QImage frame = page.copy(0, offset, page.width(), height);
        QPainter painter(&frame);
        if (headerRows > 0)
            painter.fillRect(0, 0, frame.width(), headerRows, QColor(30, 60, 200));
        if (footerRows > 0)
            painter.fillRect(0, height - footerRows, frame.width(), footerRows, QColor(230, 200, 20));
        return frame;
    }
};

// Whether two images hold the same pixels, whatever their formats and colour space tags.
inline bool samePixels(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return false;
    const QImage left = a.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    const QImage right = b.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    for (int y = 0; y < left.height(); ++y) {
        if (std::memcmp(left.constScanLine(y), right.constScanLine(y), std::size_t(left.width()) * 4) != 0)
            return false;
    }
    return true;
}

} // namespace quillo::test
