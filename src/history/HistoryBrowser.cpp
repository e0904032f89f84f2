// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/HistoryBrowser.h"

#include "core/HistoryPreferences.h"
#include "history/HistoryStore.h"
#include "history/SearchQuery.h"

#include <QLocale>
#include <QTimeZone>

#include <unicode/dtptngen.h>
#include <unicode/smpdtfmt.h>

#include <algorithm>
#include <limits>
#include <map>
#include <memory>

namespace quillo {

HistoryBrowser::HistoryBrowser(Dependencies dependencies, QObject *parent)
    : QObject(parent), m_deps(std::move(dependencies)), m_search(m_deps.store.textIndex())
{
}

QString HistoryBrowser::label(Filter filter)
{
    switch (filter) {
    case Filter::all:
        return QStringLiteral("All");
    case Filter::edited:
        return QStringLiteral("Edited");
    case Filter::pinned:
        return QStringLiteral("Pinned");
    case Filter::videos:
        return QStringLiteral("Videos");
    }
    return {};
}

void HistoryBrowser::setFilter(Filter filter)
{
    if (m_filter == filter)
        return;
    m_filter = filter;
    emit changed();
}

void HistoryBrowser::setQuery(const QString &query)
{
    if (m_query == query)
        return;
    m_query = query;
    emit changed();
}

void HistoryBrowser::setGrid(bool grid)
{
    if (m_grid == grid)
        return;
    m_grid = grid;
    emit changed();
}

bool HistoryBrowser::passesFilter(const HistoryItem &item) const
{
    switch (m_filter) {
    case Filter::all:
        return true;
    case Filter::edited:
        return item.annotated;
    case Filter::pinned:
        return item.pinned;
    case Filter::videos:
        return item.isVideo;
    }
    return true;
}

QList<qsizetype> HistoryBrowser::visibleRows() const
{
    const QStringList terms = SearchQuery::terms(m_query);
    QSet<QUuid> found;
    if (!terms.isEmpty()) {
        const QList<QUuid> hits = m_search.matches(terms, m_deps.prefs.indexHistoryText());
        found = QSet<QUuid>(hits.begin(), hits.end());
    }
    const QList<HistoryItem> &items = m_deps.store.items();
    QList<qsizetype> visible;
    visible.reserve(items.size());
    for (qsizetype row = 0; row < items.size(); ++row) {
        const HistoryItem &item = items.at(row);
        if (passesFilter(item) && (terms.isEmpty() || found.contains(item.id)))
            visible.append(row);
    }
    return visible;
}

QList<HistoryItem> HistoryBrowser::visibleItems() const
{
    const QList<HistoryItem> &items = m_deps.store.items();
    QList<HistoryItem> visible;
    for (const qsizetype row : visibleRows())
        visible.append(items.at(row));
    return visible;
}

// Titles of days other than today and yesterday: the weekday, month and day in the user's language. The
// ICU pattern and formatter are made once per set of sections (making them costs far more than formatting).
class HistoryBrowser::DayTitleFormat
{
public:
    DayTitleFormat() : m_locale(QLocale().name().toUtf8().constData())
    {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::DateTimePatternGenerator> generator(
            icu::DateTimePatternGenerator::createInstance(m_locale, status));
        if (U_FAILURE(status))
            return;
        const icu::UnicodeString pattern =
            generator->getBestPattern(icu::UnicodeString(u"EEEEMMMMd"), status);
        auto format = std::make_unique<icu::SimpleDateFormat>(pattern, m_locale, status);
        if (U_SUCCESS(status))
            m_format = std::move(format);
    }

    // moment: milliseconds since 1970 within the day, in the user's zone.
    QString title(qint64 moment) const
    {
        if (!m_format)
            return QLocale().toString(QDateTime::fromMSecsSinceEpoch(moment).date(),
                                      QStringLiteral("dddd, MMMM d"));
        icu::UnicodeString text;
        m_format->format(UDate(moment), text);
        return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
    }

private:
    icu::Locale m_locale;
    std::unique_ptr<icu::SimpleDateFormat> m_format;
};

QString HistoryBrowser::title(const DayRows &day) const
{
    if (day.date == day.today)
        return tr("Today");
    if (day.date == day.today.addDays(-1))
        return tr("Yesterday");
    if (!m_titleFormat)
        m_titleFormat = std::make_shared<DayTitleFormat>();
    // Twelve hours after midnight lies in the same day, also on a day that daylight saving shortens.
    return m_titleFormat->title(HistoryItem::dateFromReference(day.midnight + 12 * 3600).toMSecsSinceEpoch());
}

// The user's calendar days around moments in time. Between two transitions of the zone its offset is fixed,
// so a day and its bounds are plain arithmetic there; the zone is asked again only past a transition, and
// a day with a transition inside is worked out by the zone itself. (Every conversion through the zone
// costs microseconds: 10,000 items over a month meant a millisecond of them.)
class HistoryBrowser::LocalDays
{
public:
    struct Span
    {
        QDate date;
        qint64 start = 0; // milliseconds since 1970
        qint64 end = 0;   // the next day's start
    };

    Span spanOf(qint64 moment)
    {
        if (!m_zone.isValid())
            return exactSpan(QDateTime::fromMSecsSinceEpoch(moment).date());
        follow(moment);
        const qint64 local = moment + m_offsetMs;
        const qint64 dayIndex = local >= 0 ? local / msPerDay : -((-local + msPerDay - 1) / msPerDay);
        const QDate date = QDate(1970, 1, 1).addDays(dayIndex);
        const qint64 start = dayIndex * msPerDay - m_offsetMs;
        const qint64 end = start + msPerDay;
        if (start < m_from || end >= m_until)
            return exactSpan(date);
        return {date, start, end};
    }

private:
    static constexpr qint64 msPerDay = 86400 * 1000;

    Span exactSpan(const QDate &date) const
    {
        const auto startOf = [this](const QDate &day) {
            return m_zone.isValid() ? QDateTime(day, QTime(0, 0), m_zone).toMSecsSinceEpoch()
                                    : QDateTime(day, QTime(0, 0)).toMSecsSinceEpoch();
        };
        return {date, startOf(date), startOf(date.addDays(1))};
    }

    // Reads the offset at the moment and the stretch of time over which it holds.
    void follow(qint64 moment)
    {
        if (moment >= m_from && moment < m_until)
            return;
        const QDateTime at = QDateTime::fromMSecsSinceEpoch(moment, Qt::UTC);
        m_offsetMs = qint64(m_zone.offsetFromUtc(at)) * 1000;
        const QTimeZone::OffsetData previous = m_zone.previousTransition(at.addMSecs(1));
        const QTimeZone::OffsetData next = m_zone.nextTransition(at);
        m_from = previous.atUtc.isValid() ? previous.atUtc.toMSecsSinceEpoch()
                                          : std::numeric_limits<qint64>::min();
        m_until = next.atUtc.isValid() ? next.atUtc.toMSecsSinceEpoch() : std::numeric_limits<qint64>::max();
    }

    QTimeZone m_zone = QTimeZone::systemTimeZone();
    qint64 m_offsetMs = 0;
    qint64 m_from = 0;
    qint64 m_until = 0; // empty until the first moment
};

QList<HistoryBrowser::DayRows> HistoryBrowser::dayRows() const
{
    const QList<HistoryItem> &items = m_deps.store.items();
    struct Day
    {
        double midnight = 0; // its start, in the record's seconds
        QList<qsizetype> rows;
    };
    std::map<QDate, Day, std::greater<>> days;
    LocalDays calendar;
    // The store's order (newest first) lets most items fall into the day of the one before by comparing
    // seconds.
    Day *current = nullptr;
    double dayEnd = -1;
    for (const qsizetype row : visibleRows()) {
        const HistoryItem &item = items.at(row);
        if (!current || item.createdAt < current->midnight || item.createdAt >= dayEnd) {
            const LocalDays::Span span = calendar.spanOf(item.createdDate().toMSecsSinceEpoch());
            current = &days[span.date];
            current->midnight =
                HistoryItem::secondsSinceReference(QDateTime::fromMSecsSinceEpoch(span.start, Qt::UTC));
            dayEnd = HistoryItem::secondsSinceReference(QDateTime::fromMSecsSinceEpoch(span.end, Qt::UTC));
        }
        current->rows.append(row);
    }
    QList<DayRows> sections;
    sections.reserve(qsizetype(days.size()));
    const QDate today = calendar.spanOf(m_deps.now().toMSecsSinceEpoch()).date;
    const auto newerFirst = [&items](qsizetype a, qsizetype b) {
        return items.at(a).createdAt > items.at(b).createdAt;
    };
    for (auto &[date, day] : days) {
        // The store's order is already newest first, nearly always.
        if (!std::is_sorted(day.rows.begin(), day.rows.end(), newerFirst))
            std::stable_sort(day.rows.begin(), day.rows.end(), newerFirst);
        sections.append({date, today, day.midnight, std::move(day.rows)});
    }
    return sections;
}

QList<HistoryBrowser::DaySection> HistoryBrowser::daySections() const
{
    const QList<HistoryItem> &items = m_deps.store.items();
    QList<DaySection> sections;
    for (const DayRows &day : dayRows()) {
        DaySection section{title(day), {}};
        section.items.reserve(day.rows.size());
        for (const qsizetype row : day.rows)
            section.items.append(items.at(row));
        sections.append(std::move(section));
    }
    return sections;
}

QList<HistoryItem> HistoryBrowser::orderedItems() const
{
    QList<HistoryItem> ordered;
    for (const DaySection &section : daySections())
        ordered.append(section.items);
    return ordered;
}

HistoryBrowser::Tile HistoryBrowser::makeTile(const HistoryItem &item) const
{
    Tile tile;
    tile.item = item;
    const QStringList terms = SearchQuery::terms(m_query);
    if (!terms.isEmpty() && m_deps.prefs.indexHistoryText())
        tile.snippet = SearchSnippet::make(item, terms);
    tile.selected = m_selection.contains(item.id);
    tile.selectionCount = tile.selected ? m_selection.size() : 1;
    tile.grid = m_grid;
    return tile;
}

void HistoryBrowser::click(const QUuid &id, Qt::KeyboardModifiers modifiers)
{
    const bool shift = modifiers.testFlag(Qt::ShiftModifier);
    const bool command = modifiers.testFlag(Qt::ControlModifier);
    if (shift && m_anchor) {
        const QList<HistoryItem> ordered = orderedItems();
        const auto position = [&ordered](const QUuid &wanted) {
            return std::find_if(ordered.begin(), ordered.end(),
                                [&wanted](const HistoryItem &item) { return item.id == wanted; }) -
                   ordered.begin();
        };
        const qsizetype from = position(*m_anchor);
        const qsizetype to = position(id);
        if (from < ordered.size() && to < ordered.size()) {
            QSet<QUuid> range;
            for (qsizetype i = std::min(from, to); i <= std::max(from, to); ++i)
                range.insert(ordered[i].id);
            m_selection = command ? range.unite(m_selection) : range;
            emit changed();
            return;
        }
    }
    if (shift || command) {
        if (!m_selection.remove(id))
            m_selection.insert(id);
    } else {
        m_selection = {id};
    }
    m_anchor = id;
    emit changed();
}

void HistoryBrowser::selectAllVisible()
{
    QSet<QUuid> all;
    for (const HistoryItem &item : visibleItems())
        all.insert(item.id);
    if (all == m_selection)
        return;
    m_selection = all;
    emit changed();
}

void HistoryBrowser::clearSelection()
{
    if (m_selection.isEmpty())
        return;
    m_selection.clear();
    emit changed();
}

qsizetype HistoryBrowser::hiddenSelected() const
{
    QSet<QUuid> hidden = m_selection;
    for (const HistoryItem &item : visibleItems())
        hidden.remove(item.id);
    // Only items the store still holds count.
    qsizetype count = 0;
    for (const QUuid &id : std::as_const(hidden))
        count += m_deps.store.item(id).has_value();
    return count;
}

QString HistoryBrowser::deleteQuestion(qsizetype total, qsizetype hidden)
{
    return tr("Delete %1 items, %2 of them hidden by the filter or the search?").arg(total).arg(hidden);
}

void HistoryBrowser::deleteSelection()
{
    if (m_selection.isEmpty())
        return;
    const qsizetype hidden = hiddenSelected();
    if (hidden == 0) {
        deleteItems(m_selection);
        return;
    }
    m_pendingDelete = m_selection;
    emit deleteConfirmationNeeded(deleteQuestion(m_selection.size(), hidden));
}

void HistoryBrowser::confirmDelete()
{
    if (!m_pendingDelete)
        return;
    const QSet<QUuid> ids = *m_pendingDelete;
    m_pendingDelete.reset();
    deleteItems(ids);
}

void HistoryBrowser::cancelDelete()
{
    m_pendingDelete.reset();
}

void HistoryBrowser::deleteItems(const QSet<QUuid> &ids)
{
    m_deps.store.deleteItems(ids);
    const qsizetype before = m_selection.size();
    m_selection.subtract(ids);
    if (m_selection.size() != before)
        emit changed();
}

} // namespace quillo
