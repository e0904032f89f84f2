// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Text on the screen read as a user reads it: the recogniser over the screen's pixels, lines placed back in
// global coordinates.
#include "app/EndToEndSession.h"
#include "text/TextRecognizer.h"

#include <QRectF>

#include <functional>
#include <utility>

namespace quillo::test {

// What is done to the screen's picture before it is read (small interface text enlarged, say). The
// recogniser gives boxes as fractions of the picture, so a transform that keeps proportions keeps them right.
using PictureTransform = std::function<QImage(const QImage &)>;

// The lines of text on the screen inside rect, with their boxes in global coordinates.
inline QList<std::pair<QString, QRectF>> readScreen(const QRect &rect, const PictureTransform &transform = {})
{
    QList<std::pair<QString, QRectF>> lines;
    const QImage shot = screenPixels(rect);
    const std::optional<TextRecognizer::Result> read =
        TextRecognizer::recognize(transform ? transform(shot) : shot, false, {}, true);
    if (!read)
        return lines;
    for (const TextRecognizer::Line &line : read->lines) {
        const QRectF box(line.box.x() * rect.width(), line.box.y() * rect.height(),
                         line.box.width() * rect.width(), line.box.height() * rect.height());
        lines.append({line.text, box.translated(rect.topLeft())});
    }
    return lines;
}

// Where the text stands on the screen inside rect, once it shows (any case).
inline std::optional<QPoint> waitForText(const QRect &rect, const QString &text, int timeoutMs = 15000,
                                         const PictureTransform &transform = {})
{
    std::optional<QPoint> found;
    waitUntil(
        [&] {
            // Where in its line the text stands: a line may hold two buttons' titles.
            for (const auto &[line, box] : readScreen(rect, transform)) {
                const qsizetype at = line.indexOf(text, 0, Qt::CaseInsensitive);
                if (at < 0)
                    continue;
                const double middle = (at + text.size() / 2.0) / std::max<qsizetype>(line.size(), 1);
                found = QPoint(int(box.left() + middle * box.width()), int(box.center().y()));
            }
            return found.has_value();
        },
        timeoutMs);
    return found;
}

} // namespace quillo::test
