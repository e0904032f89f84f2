// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "video/RegionTracker.h"

#include <algorithm>

namespace quillo {

namespace {

constexpr double sameRegion = 0.5;
// A track survives this many intervals without a sighting (two missed samples at a steady rate).
constexpr double missedSpan = 2.5;

double area(const QRectF &r)
{
    return r.width() * r.height();
}

} // namespace

double RegionTracker::overlap(const QRectF &a, const QRectF &b)
{
    const QRectF common = a.intersected(b);
    if (common.isEmpty())
        return 0;
    const double shared = area(common);
    const double total = area(a) + area(b) - shared;
    return total > 0 ? shared / total : 0;
}

void RegionTracker::addSample(double time, const QList<QRectF> &regions)
{
    QList<Track> next;
    for (const QRectF &region : regions) {
        qsizetype best = -1;
        double bestOverlap = -1;
        for (qsizetype i = 0; i < m_open.size(); ++i) {
            const double value = overlap(m_open[i].box, region);
            if (value > bestOverlap) {
                best = i;
                bestOverlap = value;
            }
        }
        if (best >= 0 && bestOverlap >= sameRegion) {
            Track track = m_open.takeAt(best);
            track.box = track.box.united(region);
            track.last = time;
            next.append(track);
            continue;
        }
        const auto joined = std::find_if(
            next.begin(), next.end(), [&](const Track &t) { return overlap(t.box, region) >= sameRegion; });
        if (joined != next.end())
            joined->box = joined->box.united(region);
        else
            next.append(Track{region, time, time, 0, 0});
    }
    for (const Track &track : std::as_const(m_open)) {
        if (time - track.last < missedSpan * m_interval)
            next.append(track);
        else
            m_closed.append(track);
    }
    m_open = next;
}

QList<RegionTracker::Track> RegionTracker::hits(double duration) const
{
    QList<Track> all = m_closed + m_open;
    for (Track &track : all) {
        track.start = std::max(track.first - m_interval, 0.0);
        track.end = std::min(track.last + m_interval, duration);
    }
    std::stable_sort(all.begin(), all.end(),
                     [](const Track &a, const Track &b) { return a.start < b.start; });
    return all;
}

} // namespace quillo
