// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QRectF>

#include <algorithm>

namespace quillo {

// Top to bottom, and left to right within a row. Boxes are normalised, origin top-left.
class ReadingOrder
{
public:
    ReadingOrder() = delete;

    static constexpr double lineRowTolerance = 0.01;
    static constexpr double codeRowTolerance = 0.02;

    // Whether a comes before b: centres further apart vertically than the tolerance put the upper one
    // first, otherwise the one that starts further left. Ties are neither.
    static bool before(const QRectF &a, const QRectF &b, double rowTolerance)
    {
        // Decimal tolerances are not exact in binary; a difference written as exactly the tolerance is a row.
        const double slack = 1e-9;
        const double dy = a.center().y() - b.center().y();
        if (std::abs(dy) > rowTolerance + slack)
            return dy < 0;
        return a.left() < b.left();
    }

    // The row tolerance of two text lines: lineRowTolerance, but never more than half the smaller line's
    // height. In a tall picture a hundredth of its height is more than a line pitch, and the lines below
    // would otherwise be ordered by where they start, not where they lie.
    static double lineTolerance(const QRectF &a, const QRectF &b)
    {
        const double smaller = std::min(a.height(), b.height());
        return smaller > 0 ? std::min(lineRowTolerance, 0.5 * smaller) : lineRowTolerance;
    }

    // A stable sort that gives the same order as the original one for this comparison, which is not
    // transitive when lines drift across a row: insertion below 64 elements, otherwise natural runs
    // (extended by insertion to a minimum length) merged left to right, taking from the left run on ties.
    template <typename T, typename Before> static void sort(QList<T> &items, Before before)
    {
        const qsizetype n = items.size();
        if (n < 64) {
            insertion(items, 0, n, 1, before);
            return;
        }
        const qsizetype minRun = minimumRun(n);
        QList<std::pair<qsizetype, qsizetype>> runs;
        for (qsizetype start = 0; start < n;) {
            qsizetype end = start + 1;
            if (end < n && before(items[end], items[end - 1])) {
                while (end < n && before(items[end], items[end - 1]))
                    ++end;
                std::reverse(items.begin() + start, items.begin() + end);
            } else {
                while (end < n && !before(items[end], items[end - 1]))
                    ++end;
            }
            const qsizetype sorted = end;
            end = std::min(n, std::max(end, start + minRun));
            insertion(items, start, end, sorted - start, before);
            runs.append({start, end});
            start = end;
        }
        while (runs.size() > 1) {
            QList<std::pair<qsizetype, qsizetype>> merged;
            for (qsizetype i = 0; i + 1 < runs.size(); i += 2) {
                merge(items, runs[i].first, runs[i].second, runs[i + 1].second, before);
                merged.append({runs[i].first, runs[i + 1].second});
            }
            if (runs.size() % 2 == 1)
                merged.append(runs.last());
            runs = merged;
        }
    }

private:
    static qsizetype minimumRun(qsizetype n)
    {
        qsizetype r = 0;
        while (n >= 64) {
            r |= n & 1;
            n >>= 1;
        }
        return n + r;
    }

    // Elements [from, from + sorted) are in order already.
    template <typename T, typename Before>
    static void insertion(QList<T> &items, qsizetype from, qsizetype to, qsizetype sorted, Before before)
    {
        for (qsizetype i = from + std::max<qsizetype>(sorted, 1); i < to; ++i) {
            for (qsizetype j = i; j > from && before(items[j], items[j - 1]); --j)
                std::swap(items[j], items[j - 1]);
        }
    }

    template <typename T, typename Before>
    static void merge(QList<T> &items, qsizetype from, qsizetype middle, qsizetype to, Before before)
    {
        QList<T> left(items.begin() + from, items.begin() + middle);
        qsizetype l = 0;
        qsizetype r = middle;
        qsizetype out = from;
        while (l < left.size() && r < to)
            items[out++] = before(items[r], left[l]) ? items[r++] : left[l++];
        while (l < left.size())
            items[out++] = left[l++];
    }
};

} // namespace quillo
