// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScreenMotion.h"
#include "ScreenCorpus.h"

#include <QPainter>

namespace quillo {

std::vector<QImage> screenFrames(QSize size, int count)
{
    const QImage desk =
        ScreenCorpus::make(ScreenCorpus::Kind::interface, size).convertToFormat(QImage::Format_RGB32);
    const QImage text =
        ScreenCorpus::make(ScreenCorpus::Kind::interface, QSize(size.width() / 2, size.height() * 2));
    std::vector<QImage> frames;
    for (int i = 0; i < count; ++i) {
        QImage frame = desk.copy();
        QPainter painter(&frame);
        const QPoint window(size.width() / 8 + i * size.width() / (4 * count), size.height() / 8 + i * 3);
        painter.drawImage(window, text,
                          QRect(0, i * size.height() / (2 * count), size.width() / 2, size.height() / 2));
        frames.push_back(frame);
    }
    return frames;
}

} // namespace quillo
