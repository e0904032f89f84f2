// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "history/HistoryItem.h"
#include "history/HistorySearch.h"
#include "history/SearchSnippet.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

namespace quillo {

class HistoryStore;
class HistoryPreferences;

// The browsing rules of the history window, without widgets: which items the filter and the search keep,
// their day sections, and how clicks, Select All and Delete change the selection. The window draws what
// this says and passes the user's clicks and keys in. Main thread only.
class HistoryBrowser : public QObject
{
    Q_OBJECT

public:
    enum class Filter { all, edited, pinned, videos };

    struct Dependencies
    {
        HistoryStore &store;
        HistoryPreferences &prefs;
        std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };
    };

    struct DaySection
    {
        QString title; // "Today", "Yesterday", else the weekday, month and day in the user's language
        QList<HistoryItem> items;
    };

    // A day section as positions in the store's items: nothing is copied, so building the sections costs
    // the same small amount per item whatever the records hold. The positions hold until the store's
    // items next change (itemsChanged).
    struct DayRows
    {
        QDate date;
        QDate today;         // when the sections were made: "Today" and "Yesterday" are relative to it
        double midnight = 0; // the day's start in the record's seconds
        QList<qsizetype> rows;
    };

    // What one tile shows and knows.
    struct Tile
    {
        HistoryItem item;
        std::optional<SearchSnippet> snippet;
        bool selected = false;
        qsizetype selectionCount = 1; // the selection's size when selected
        bool grid = true;
    };

    explicit HistoryBrowser(Dependencies dependencies, QObject *parent = nullptr);

    static QString label(Filter filter);

    Filter filter() const { return m_filter; }
    void setFilter(Filter filter);
    const QString &query() const { return m_query; }
    void setQuery(const QString &query);
    bool grid() const { return m_grid; }
    void setGrid(bool grid);
    const QSet<QUuid> &selection() const { return m_selection; }
    std::optional<QUuid> anchor() const { return m_anchor; }

    // Kept by the filter and the search, in the store's order (newest first).
    QList<HistoryItem> visibleItems() const;
    // The same as positions in the store's items.
    QList<qsizetype> visibleRows() const;
    // By calendar day in the user's time zone, newest day first, newest item first within a day.
    QList<DaySection> daySections() const;
    QList<DayRows> dayRows() const;
    // A section's title, made when it is shown: formatting every day's date up front was most of what
    // 10,000 items over a month cost.
    QString title(const DayRows &day) const;
    // Section after section: the order the user sees.
    QList<HistoryItem> orderedItems() const;
    Tile makeTile(const HistoryItem &item) const;

    // One click on a tile. Shift extends from the anchor (with Ctrl, joined to the selection); Ctrl or a
    // Shift without a visible anchor toggles the item and makes it the anchor; a plain click selects it
    // alone.
    void click(const QUuid &id, Qt::KeyboardModifiers modifiers);
    void selectAllVisible();
    void clearSelection();
    // Deletes the selection. When the selection holds items the filter or the search hides, nothing is
    // deleted yet: deleteConfirmationNeeded asks first, and confirmDelete() goes on.
    void deleteSelection();
    void confirmDelete();
    void cancelDelete();
    // The selected items the filter and the search hide.
    qsizetype hiddenSelected() const;
    // Removes the items' folders and records, and the ids from the selection.
    void deleteItems(const QSet<QUuid> &ids);

    // "Delete 5 items, 3 of them hidden by the filter or the search?"
    static QString deleteQuestion(qsizetype total, qsizetype hidden);

signals:
    // The filter, query, layout, selection or anchor changed.
    void changed();
    // The selection holds hidden items; question says how many.
    void deleteConfirmationNeeded(const QString &question);

private:
    bool passesFilter(const HistoryItem &item) const;
    class DayTitleFormat;
    class LocalDays;
    // midnight: the day's start in the record's seconds.
    mutable std::shared_ptr<DayTitleFormat> m_titleFormat;

    Dependencies m_deps;
    mutable HistorySearch m_search;
    Filter m_filter = Filter::all;
    QString m_query;
    bool m_grid = true;
    QSet<QUuid> m_selection;
    std::optional<QUuid> m_anchor;
    std::optional<QSet<QUuid>> m_pendingDelete;
};

} // namespace quillo
