// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QRectF>

namespace quillo {

// Follows detected regions from one sampled frame to the next: a region continues the open track it
// overlaps most (by half or more, intersection over union), a track may miss up to two samples, and regions
// of one frame that overlap by half or more become one track. Boxes are normalised to the picture.
class RegionTracker
{
public:
    struct Track
    {
        QRectF box; // the union of every box followed into it
        double first = 0;
        double last = 0;
        double start = 0; // when the cover begins: one interval before first, not before 0
        double end = 0;   // when it ends: one interval after last, not after the movie
    };

    explicit RegionTracker(double interval) : m_interval(interval) {}

    // Intersection over union; 0 for boxes that do not meet.
    static double overlap(const QRectF &a, const QRectF &b);

    // The regions of one frame that could be read, in the detector's order.
    void addSample(double time, const QList<QRectF> &regions);
    // Every track as a hit, by start (equal starts keep their order).
    QList<Track> hits(double duration) const;

private:
    double m_interval;
    QList<Track> m_open;
    QList<Track> m_closed;
};

} // namespace quillo
