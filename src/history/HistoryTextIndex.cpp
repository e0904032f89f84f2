// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/HistoryTextIndex.h"

#include "history/SearchFold.h"

#include <QThread>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quillo {

namespace {

constexpr qsizetype padding = 16;
// Below this many items one thread is quicker than sharing them out.
constexpr qsizetype itemsPerTask = 256;

} // namespace

QByteArray HistoryTextIndex::foldTerm(const QString &term)
{
    return SearchFold::fold(term).toUtf8();
}

bool HistoryTextIndex::contains(const char *haystack, qsizetype n, const QByteArray &needle)
{
    const qsizetype m = needle.size();
    if (m == 0)
        return true;
    if (m > n)
        return false;
    if (m == 1)
        return std::memchr(haystack, needle[0], size_t(n)) != nullptr;
    const char *tail = needle.constData() + 1;
    const size_t middle = size_t(m - 2);
    const qsizetype lastStart = n - m;
#if defined(__SSE2__)
    const __m128i first = _mm_set1_epi8(needle[0]);
    const __m128i last = _mm_set1_epi8(needle[m - 1]);
    for (qsizetype i = 0; i <= lastStart; i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(haystack + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(haystack + i + m - 1));
        unsigned mask =
            unsigned(_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(b, last))));
        while (mask != 0) {
            const qsizetype at = i + __builtin_ctz(mask);
            if (at > lastStart)
                return false;
            if (std::memcmp(haystack + at + 1, tail, middle) == 0)
                return true;
            mask &= mask - 1;
        }
    }
    return false;
#else
    for (qsizetype at = 0; at <= lastStart; ++at) {
        if (haystack[at] == needle[0] && haystack[at + m - 1] == needle[m - 1] &&
            std::memcmp(haystack + at + 1, tail, middle) == 0)
            return true;
    }
    return false;
#endif
}

void HistoryTextIndex::clear()
{
    m_arena.clear();
    m_slots.clear();
    m_slotOf.clear();
    m_liveBytes = 0;
    ++m_generation;
}

void HistoryTextIndex::put(const HistoryItem &item)
{
    remove(item.id);
    if (!m_arena.isEmpty())
        m_arena.chop(padding);
    Slot slot;
    slot.id = item.id;
    slot.begin = m_arena.size();
    // A line feed between the fields: no term holds whitespace, so none runs from one field into the next.
    m_arena += SearchFold::fold(item.name).toUtf8();
    m_arena += '\n';
    if (item.appName)
        m_arena += SearchFold::fold(*item.appName).toUtf8();
    m_arena += '\n';
    slot.namesEnd = m_arena.size();
    if (item.text)
        m_arena += SearchFold::fold(*item.text).toUtf8();
    slot.end = m_arena.size();
    m_arena.append(padding, '\0');
    m_liveBytes += slot.end - slot.begin;
    m_slotOf.insert(item.id, qsizetype(m_slots.size()));
    m_slots.push_back(slot);
    ++m_generation;
}

void HistoryTextIndex::remove(const QUuid &id)
{
    const auto found = m_slotOf.constFind(id);
    if (found == m_slotOf.constEnd())
        return;
    const qsizetype index = *found;
    m_liveBytes -= m_slots[size_t(index)].end - m_slots[size_t(index)].begin;
    m_slotOf.erase(found);
    // The last slot takes the removed one's place; its bytes stay where they are.
    if (index != qsizetype(m_slots.size()) - 1) {
        m_slots[size_t(index)] = m_slots.back();
        m_slotOf[m_slots[size_t(index)].id] = index;
    }
    m_slots.pop_back();
    ++m_generation;
    compactIfWasteful();
}

void HistoryTextIndex::squeeze()
{
    m_arena.squeeze();
    m_slots.shrink_to_fit();
    m_slotOf.squeeze();
}

void HistoryTextIndex::take(HistoryTextIndex &&other)
{
    m_arena = std::move(other.m_arena);
    m_slots = std::move(other.m_slots);
    m_slotOf = std::move(other.m_slotOf);
    m_liveBytes = other.m_liveBytes;
    // Past both histories of changes, so that no answer cached against either looks current.
    m_generation = std::max(m_generation, other.m_generation) + 1;
}

void HistoryTextIndex::compactIfWasteful()
{
    const qsizetype used = m_arena.size() - padding;
    if (m_slots.empty()) {
        m_arena.clear();
        return;
    }
    if (used <= 2 * m_liveBytes + 4096)
        return;
    QByteArray arena;
    arena.reserve(m_liveBytes + padding);
    for (Slot &slot : m_slots) {
        const qsizetype begin = arena.size();
        arena.append(m_arena.constData() + slot.begin, slot.end - slot.begin);
        slot.namesEnd += begin - slot.begin;
        slot.end += begin - slot.begin;
        slot.begin = begin;
    }
    arena.append(padding, '\0');
    m_arena = std::move(arena);
}

qsizetype HistoryTextIndex::bytes() const
{
    return m_arena.capacity() + qsizetype(m_slots.capacity() * sizeof(Slot)) +
           m_slotOf.capacity() * qsizetype(sizeof(QUuid) + sizeof(qsizetype));
}

bool HistoryTextIndex::matches(const Slot &slot, const QList<QByteArray> &terms, bool withText) const
{
    const char *begin = m_arena.constData() + slot.begin;
    const qsizetype length = (withText ? slot.end : slot.namesEnd) - slot.begin;
    for (const QByteArray &term : terms) {
        if (!contains(begin, length, term))
            return false;
    }
    return true;
}

QList<QUuid> HistoryTextIndex::find(const QList<QByteArray> &foldedTerms, bool withText,
                                    const QList<QUuid> *within) const
{
    std::vector<qsizetype> candidates;
    if (within) {
        candidates.reserve(size_t(within->size()));
        for (const QUuid &id : *within) {
            if (const auto found = m_slotOf.constFind(id); found != m_slotOf.constEnd())
                candidates.push_back(*found);
        }
    } else {
        candidates.resize(m_slots.size());
        for (size_t i = 0; i < candidates.size(); ++i)
            candidates[i] = qsizetype(i);
    }
    std::vector<char> hit(candidates.size(), 0);
    const auto work = [&](qsizetype from, qsizetype to) {
        for (qsizetype i = from; i < to; ++i)
            hit[size_t(i)] = matches(m_slots[size_t(candidates[size_t(i)])], foldedTerms, withText);
    };
    const qsizetype count = qsizetype(candidates.size());
    const qsizetype tasks = std::min<qsizetype>(4 * QThread::idealThreadCount(), count / itemsPerTask);
    if (tasks <= 1) {
        work(0, count);
    } else {
        QList<std::pair<qsizetype, qsizetype>> ranges;
        for (qsizetype t = 0; t < tasks; ++t)
            ranges.append({count * t / tasks, count * (t + 1) / tasks});
        QtConcurrent::blockingMap(
            ranges, [&](const std::pair<qsizetype, qsizetype> &range) { work(range.first, range.second); });
    }
    QList<QUuid> found;
    for (size_t i = 0; i < hit.size(); ++i) {
        if (hit[i])
            found.append(m_slots[size_t(candidates[i])].id);
    }
    return found;
}

} // namespace quillo
