// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QUuid>

namespace quillo {

class HistoryTextIndex;

// The history's search over its text index. A query that only narrows the one before (every earlier term
// lies inside one of the new terms, as when a word is typed letter by letter) is looked for among the
// earlier hits alone. Main thread only.
class HistorySearch
{
public:
    // index must outlive the search.
    explicit HistorySearch(const HistoryTextIndex &index) : m_index(index) {}

    // The ids of the items in which every term occurs (in the recognised text too when withText).
    QList<QUuid> matches(const QStringList &terms, bool withText);

private:
    bool narrows(const QList<QByteArray> &folded, bool withText) const;

    const HistoryTextIndex &m_index;
    bool m_cached = false;
    quint64 m_generation = 0;
    bool m_withText = false;
    QList<QByteArray> m_terms;
    QList<QUuid> m_hits;
};

} // namespace quillo
