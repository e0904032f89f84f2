// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/EmojiPicker.h"

#include "ui/HSegmented.h"
#include "ui/Theme.h"

#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QVBoxLayout>

namespace quillo {

EmojiPicker::EmojiPicker(QWidget *parent)
    : QWidget(parent), m_search(new QLineEdit(this)),
      m_sections(new HSegmented(
          {int(EmojiCatalog::Section::emoji), int(EmojiCatalog::Section::symbols)},
          int(EmojiCatalog::Section::emoji),
          [](const QVariant &section) {
              return section.toInt() == int(EmojiCatalog::Section::emoji) ? tr("Emoji") : tr("Symbols");
          },
          true, this)),
      m_grid(new QListWidget(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(8);
    m_search->setPlaceholderText(tr("Search"));
    m_search->setClearButtonEnabled(true);
    m_search->setAccessibleName(tr("Search emoji and symbols"));
    layout->addWidget(m_search);
    layout->addWidget(m_sections);
    m_grid->setViewMode(QListView::IconMode);
    m_grid->setMovement(QListView::Static);
    m_grid->setResizeMode(QListView::Adjust);
    m_grid->setUniformItemSizes(true);
    m_grid->setGridSize(QSize(cell, cell));
    m_grid->setFont(EmojiCatalog::emojiFont(20));
    m_grid->setFrameShape(QFrame::NoFrame);
    m_grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_grid->setAccessibleName(tr("Characters"));
    const int scrollBar = m_grid->verticalScrollBar()->sizeHint().width();
    m_grid->setFixedSize(columns * cell + scrollBar + 4, rows * cell + 2);
    layout->addWidget(m_grid);

    connect(m_search, &QLineEdit::textChanged, this, &EmojiPicker::refill);
    // Return takes the first match, so that typing a name and Return is enough.
    connect(m_search, &QLineEdit::returnPressed, this, [this] {
        if (m_grid->count() > 0)
            emit picked(m_grid->item(0)->text());
    });
    connect(m_sections, &HSegmented::selectionChanged, this,
            [this](const QVariant &section) { setSection(EmojiCatalog::Section(section.toInt())); });
    connect(m_grid, &QListWidget::itemActivated, this,
            [this](QListWidgetItem *item) { emit picked(item->text()); });
    connect(m_grid, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { emit picked(item->text()); });
    setFocusProxy(m_search);
    refill();
}

void EmojiPicker::setSection(EmojiCatalog::Section section)
{
    if (m_section == section)
        return;
    m_section = section;
    m_sections->setSelection(int(section));
    refill();
}

void EmojiPicker::setQuery(const QString &query)
{
    m_search->setText(query);
}

QStringList EmojiPicker::shown() const
{
    QStringList texts;
    for (int i = 0; i < m_grid->count(); ++i)
        texts.append(m_grid->item(i)->text());
    return texts;
}

void EmojiPicker::refill()
{
    m_grid->clear();
    for (const EmojiCatalog::Entry &entry : EmojiCatalog::search(m_section, m_search->text())) {
        auto *item = new QListWidgetItem(entry.text, m_grid);
        item->setTextAlignment(Qt::AlignCenter);
        item->setSizeHint(QSize(cell, cell));
        item->setToolTip(entry.name);
        item->setData(Qt::AccessibleTextRole, entry.name);
    }
}

} // namespace quillo
