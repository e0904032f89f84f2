// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QSize>
#include <QString>

class QPainter;

namespace quillo {

// The dark capsule of the keystroke display: white semibold text of 22 points on one line, 18 points of
// room left and right and 9 above and below, black at 82 % behind it and a white rim of one point at 18 %
// inside its edge. The panel and the movie draw the same picture.
class KeystrokePill
{
public:
    KeystrokePill() = delete;

    // The capsule's size in points (an empty text draws as one space).
    static QSize size(const QString &text);
    static void paint(QPainter &painter, const QPoint &topLeft, const QString &text);
    // The capsule alone at scale pixels a point (premultiplied ARGB, device pixel ratio 1).
    static QImage render(const QString &text, double scale);
    // What pills show most: letters, digits, punctuation, the key symbols and modifier names. Drawing it
    // once loads the font and its fallbacks, so the first key of a recording does not wait for them.
    static QString sample();
};

} // namespace quillo
