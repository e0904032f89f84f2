// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QWidget>

class QVBoxLayout;

namespace quillo {

class SettingsText;

// A titled card of settings rows: the title above, the rows on one rounded card with a divider before every
// shown row but the first, and a footer below. An empty title or footer shows no line for it.
class SettingsGroup : public QWidget
{
    Q_OBJECT

public:
    static constexpr int cardRadius = 10;
    static constexpr int dividerInset = 14;
    static constexpr int bottomPadding = 16;

    explicit SettingsGroup(const QString &title, const QString &footer = {}, QWidget *parent = nullptr);

    // The group takes the row.
    void addRow(QWidget *row);
    QList<QWidget *> rows() const { return m_rows; }
    QWidget *card() const { return m_card; }
    // Null when the group has none.
    SettingsText *titleText() const { return m_title; }
    SettingsText *footerText() const { return m_footer; }

private:
    SettingsText *m_title = nullptr;
    SettingsText *m_footer = nullptr;
    QWidget *m_card;
    QVBoxLayout *m_cardLayout;
    QList<QWidget *> m_rows;
};

} // namespace quillo
