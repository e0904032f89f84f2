// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "history/HistoryItem.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QStringList>
#include <QUuid>

#include <vector>

namespace quillo {

// What the history's search looks through, in memory: the folded name, application and recognised text of
// every item (SearchFold, as UTF-8) one after another in one arena, so a query touches no record and no
// file. A term is looked for 16 bytes at a time by its first and last byte (SSE2; a plain loop elsewhere)
// and only where both match compared whole; the items are shared out over the thread pool. The store keeps
// it in step with its items. One thread at a time (the pool's threads read it while find() waits for them).
class HistoryTextIndex
{
public:
    void clear();
    // Adds the item, or replaces what was kept for it.
    void put(const HistoryItem &item);
    void remove(const QUuid &id);
    // Gives back what growing left unused, after many puts at once.
    void squeeze();
    // Holds what other held (an index built elsewhere), as one more change.
    void take(HistoryTextIndex &&other);

    // The items in which every term occurs in the name, the application or (withText) the recognised text.
    // Terms are folded already. within: look only among these ids (the hits of a query this one narrows).
    QList<QUuid> find(const QList<QByteArray> &foldedTerms, bool withText,
                      const QList<QUuid> *within = nullptr) const;

    // Grows by one with every change, so that a cached answer knows when it went stale.
    quint64 generation() const { return m_generation; }
    qsizetype size() const { return m_slots.size(); }
    // The arena and the slots, against the folded text they hold.
    qsizetype bytes() const;
    qsizetype foldedBytes() const { return m_liveBytes; }

    // The UTF-8 fold of a term, as find() takes it.
    static QByteArray foldTerm(const QString &term);
    // Whether needle occurs in the n bytes at haystack, which must be followed by at least 16 readable
    // bytes.
    static bool contains(const char *haystack, qsizetype n, const QByteArray &needle);

private:
    struct Slot
    {
        QUuid id;
        qsizetype begin = 0;
        qsizetype namesEnd = 0; // name and application end here, the recognised text at end
        qsizetype end = 0;
    };

    bool matches(const Slot &slot, const QList<QByteArray> &terms, bool withText) const;
    void compactIfWasteful();

    QByteArray m_arena; // ends in padding, so that the 16-byte loads never leave it
    std::vector<Slot> m_slots;
    QHash<QUuid, qsizetype> m_slotOf;
    qsizetype m_liveBytes = 0;
    quint64 m_generation = 0;
};

} // namespace quillo
