// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/SearchSnippet.h"

#include "core/SplitOnNewlines.h"
#include "history/HistoryItem.h"
#include "history/SearchFold.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace quillo {

namespace {

// Grapheme cluster boundaries of text[from, to), from and to included.
QList<qsizetype> clusterBounds(const QString &text, qsizetype from = 0, qsizetype to = -1)
{
    if (to < 0)
        to = text.size();
    QList<qsizetype> bounds{from};
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.constData() + from, to - from);
    while (finder.toNextBoundary() > 0)
        bounds.append(from + finder.position());
    if (bounds.last() != to)
        bounds.append(to);
    return bounds;
}

// Boundaries of the clusters around [start, end): enough of them on each side for the excerpt. Only that
// stretch of the text is cut into clusters: a cluster is rarely longer than a few code units, and when one
// side comes up short of its count the whole text is cut instead.
QList<qsizetype> boundsAround(const QString &text, qsizetype start, qsizetype end, int before, int after)
{
    constexpr qsizetype unitsPerCluster = 8;
    const qsizetype from = std::max<qsizetype>(0, start - before * unitsPerCluster);
    const qsizetype to = std::min<qsizetype>(text.size(), end + (after + 1) * unitsPerCluster);
    QList<qsizetype> bounds = clusterBounds(text, from, to);
    const auto at = std::upper_bound(bounds.begin(), bounds.end(), start) - bounds.begin() - 1;
    const auto last = std::upper_bound(bounds.begin(), bounds.end(), end - 1) - bounds.begin() - 1;
    // The stretch's own edges are no boundaries unless they are the text's.
    const bool shortBefore = from > 0 && at - 1 < before;
    const bool shortAfter = to < text.size() && bounds.size() - 2 - last < after + 1;
    return shortBefore || shortAfter ? clusterBounds(text) : bounds;
}

// Index of the cluster holding the unit at position.
qsizetype clusterAt(const QList<qsizetype> &bounds, qsizetype position)
{
    return std::upper_bound(bounds.begin(), bounds.end(), position) - bounds.begin() - 1;
}

// The flattened text holds no line breaks: every space left is a space within a line.
QString trimmedLineSpace(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin].isSpace())
        ++begin;
    while (end > begin && text[end - 1].isSpace())
        --end;
    return text.mid(begin, end - begin);
}

QList<SearchSnippet::Span> strongSpans(const QString &excerpt, const QStringList &foldedTerms)
{
    const SearchFold::Mapped mapped = SearchFold::foldMapped(excerpt);
    const QList<qsizetype> bounds = clusterBounds(excerpt);
    QList<SearchSnippet::Span> spans;
    qsizetype from = 0;
    for (;;) {
        qsizetype best = -1;
        qsizetype bestLength = 0;
        for (const QString &term : foldedTerms) {
            const qsizetype at = mapped.text.indexOf(term, from);
            if (at >= 0 && (best < 0 || at < best)) {
                best = at;
                bestLength = term.size();
            }
        }
        if (best < 0 || bestLength == 0)
            break;
        const qsizetype start = bounds[clusterAt(bounds, mapped.start[best])];
        const qsizetype endCluster = clusterAt(bounds, mapped.end[best + bestLength - 1] - 1);
        const qsizetype end = bounds[endCluster + 1];
        spans.append({start, end - start});
        from = best + bestLength;
        while (from < mapped.text.size() && mapped.start[from] < end)
            ++from;
    }
    return spans;
}

} // namespace

QString SearchSnippet::flatten(const QString &text)
{
    return splitOnNewlines(text, -1, true).join(QStringLiteral(" \u00B7 "));
}

std::optional<SearchSnippet> SearchSnippet::make(const HistoryItem &item, const QStringList &terms)
{
    if (!item.text || terms.isEmpty())
        return std::nullopt;
    QStringList folded;
    for (const QString &term : terms)
        folded << SearchFold::fold(term);
    const QString name = SearchFold::fold(item.name);
    const QString app = item.appName ? SearchFold::fold(*item.appName) : QString();
    const auto anchor = std::find_if(folded.begin(), folded.end(), [&](const QString &term) {
        return !name.contains(term) && !(item.appName && app.contains(term));
    });
    if (anchor == folded.end())
        return std::nullopt;

    const QString flat = flatten(*item.text);
    const SearchFold::Mapped mapped = SearchFold::foldMapped(flat);
    const qsizetype at = mapped.text.indexOf(*anchor);
    if (at < 0)
        return std::nullopt;
    const qsizetype matchStart = mapped.start[at];
    const qsizetype matchEnd = mapped.end[at + anchor->size() - 1];
    const QList<qsizetype> bounds =
        boundsAround(flat, matchStart, matchEnd, charactersBefore, charactersAfter);
    const qsizetype clusters = bounds.size() - 1;
    const qsizetype first = std::max<qsizetype>(0, clusterAt(bounds, matchStart) - charactersBefore);
    const qsizetype last =
        std::min<qsizetype>(clusters, clusterAt(bounds, matchEnd - 1) + 1 + charactersAfter);

    const QString excerpt = trimmedLineSpace(flat.mid(bounds[first], bounds[last] - bounds[first]));
    SearchSnippet snippet;
    snippet.text = (bounds[first] > 0 ? QStringLiteral("\u2026") : QString()) + excerpt;
    const qsizetype shift = snippet.text.size() - excerpt.size();
    for (Span span : strongSpans(excerpt, folded)) {
        span.start += shift;
        snippet.strong.append(span);
    }
    return snippet;
}

SearchSnippet SearchSnippet::keepingFirstMatchWithin(int available,
                                                     const std::function<int(const QString &)> &width) const
{
    if (strong.isEmpty())
        return *this;
    const qsizetype matchEnd = strong.first().start + strong.first().length;
    const QString ellipsis = QStringLiteral("\u2026");
    const auto shownFrom = [&](qsizetype from) {
        return from == 0 ? text.left(matchEnd) : ellipsis + text.mid(from, matchEnd - from);
    };
    qsizetype from = 0;
    while (from < strong.first().start && width(shownFrom(from)) > available) {
        ++from;
        // Never into the middle of a character written with two units.
        if (from < text.size() && text.at(from).isLowSurrogate())
            ++from;
    }
    if (from == 0)
        return *this;
    SearchSnippet later;
    later.text = ellipsis + text.mid(from);
    const qsizetype shift = from - ellipsis.size();
    for (Span span : strong) {
        if (span.start < from)
            continue;
        span.start -= shift;
        later.strong.append(span);
    }
    return later;
}

} // namespace quillo
