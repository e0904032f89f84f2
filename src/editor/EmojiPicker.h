// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editor/EmojiCatalog.h"

#include <QWidget>

class QLineEdit;
class QListWidget;

namespace quillo {

class HSegmented;

// A searchable grid of every emoji or every symbol, by ICU's character names. A click (or Return on the
// current cell) hands the character to picked.
class EmojiPicker : public QWidget
{
    Q_OBJECT
public:
    static constexpr int cell = 34;
    static constexpr int columns = 9;
    static constexpr int rows = 7;

    explicit EmojiPicker(QWidget *parent = nullptr);

    void setSection(EmojiCatalog::Section section);
    void setQuery(const QString &query);
    // The characters shown, in order.
    QStringList shown() const;
    QLineEdit *searchField() const { return m_search; }

signals:
    void picked(const QString &character);

private:
    void refill();

    EmojiCatalog::Section m_section = EmojiCatalog::Section::emoji;
    QLineEdit *m_search;
    HSegmented *m_sections;
    QListWidget *m_grid;
};

} // namespace quillo
