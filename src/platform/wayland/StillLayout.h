// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QList>
#include <QRect>
#include <QString>

#include <optional>

namespace quillo {

// How the displays lie in a still of the whole desktop, as a screenshot portal answers: one image of the
// layout's bounding box, every display drawn at the largest scale of them all. Cutting a display out gives
// its own pixels: a view into the still where its scale is the largest (no copy), resampled where it is
// smaller.
class StillLayout
{
public:
    struct Display
    {
        QString name;
        QRect points;       // in the desktop's global points
        double scale = 1.0; // pixels per point
    };

    explicit StillLayout(QList<Display> displays);

    // Every screen Qt knows, with its name, place and device pixel ratio.
    static StillLayout ofScreens();

    const QList<Display> &displays() const { return m_displays; }
    const Display *find(const QString &name) const;
    QRect bounds() const;
    double largestScale() const;

    // The display's pixels (inside pixels, in the display's own pixels; the whole display when none) out of
    // a still of the whole layout. None when the display is not in the layout or the still does not cover
    // it.
    std::optional<QImage> cut(const QImage &still, const QString &display,
                              const std::optional<QRect> &pixels = std::nullopt) const;

    // A rectangle of the image, sharing its memory (the view keeps the image alive); written to, it
    // detaches.
    static QImage view(const QImage &image, const QRect &rect);

private:
    QList<Display> m_displays;
};

} // namespace quillo
