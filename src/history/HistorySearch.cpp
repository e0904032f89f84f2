// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/HistorySearch.h"

#include "history/HistoryTextIndex.h"

#include <algorithm>

namespace quillo {

bool HistorySearch::narrows(const QList<QByteArray> &folded, bool withText) const
{
    if (!m_cached || m_generation != m_index.generation() || m_withText != withText)
        return false;
    return std::all_of(m_terms.begin(), m_terms.end(), [&folded](const QByteArray &before) {
        return std::any_of(folded.begin(), folded.end(),
                           [&before](const QByteArray &term) { return term.contains(before); });
    });
}

QList<QUuid> HistorySearch::matches(const QStringList &terms, bool withText)
{
    QList<QByteArray> folded;
    for (const QString &term : terms)
        folded << HistoryTextIndex::foldTerm(term);
    QList<QUuid> hits =
        narrows(folded, withText) ? m_index.find(folded, withText, &m_hits) : m_index.find(folded, withText);
    m_cached = true;
    m_generation = m_index.generation();
    m_withText = withText;
    m_terms = folded;
    m_hits = hits;
    return hits;
}

} // namespace quillo
