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

// Grapheme cluster boundaries of text, 0 and its size included.
QList<qsizetype> clusterBounds(const QString &text)
{
    QList<qsizetype> bounds{0};
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    while (finder.toNextBoundary() > 0)
        bounds.append(finder.position());
    if (bounds.last() != text.size())
        bounds.append(text.size());
    return bounds;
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
    const QList<qsizetype> bounds = clusterBounds(flat);
    const qsizetype clusters = bounds.size() - 1;
    const qsizetype first = std::max<qsizetype>(0, clusterAt(bounds, mapped.start[at]) - charactersBefore);
    const qsizetype last = std::min<qsizetype>(
        clusters, clusterAt(bounds, mapped.end[at + anchor->size() - 1] - 1) + 1 + charactersAfter);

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

} // namespace quillo
