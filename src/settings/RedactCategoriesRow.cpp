// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/RedactCategoriesRow.h"

#include "core/TextPreferences.h"
#include "ui/Theme.h"

#include <QCheckBox>
#include <QVBoxLayout>

namespace quillo {

namespace {

QWidget *boxColumn()
{
    auto *column = new QWidget;
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    return column;
}

} // namespace

QList<RedactCategoriesRow::Item> RedactCategoriesRow::items()
{
    return {{tr("API keys & tokens"), 1}, {tr("Emails"), 2},        {tr("Phone numbers"), 4},
            {tr("Card numbers"), 8},      {tr("IP addresses"), 16}, {tr("SSNs"), 32}};
}

qint64 RedactCategoriesRow::applied(qint64 mask, qint64 bit, bool on)
{
    return on ? mask | bit : mask & ~bit;
}

RedactCategoriesRow::RedactCategoriesRow(TextPreferences &text, QWidget *parent)
    : SettingsRow(tr("Detect"), QString(), boxColumn(), false, true, parent), m_text(text)
{
    for (const Item &item : items()) {
        // "&" would mark a mnemonic, not show.
        auto *box = new QCheckBox(QString(item.label).replace(u'&', QStringLiteral("&&")), control());
        box->setFont(Theme::bodyFont());
        control()->layout()->addWidget(box);
        connect(box, &QCheckBox::clicked, this, [this, bit = item.bit](bool on) {
            m_text.setRedactCategories(applied(m_text.redactCategories(), bit, on));
        });
        m_boxes << box;
    }
    showMask();
    connect(&text, &TextPreferences::redactCategoriesChanged, this, &RedactCategoriesRow::showMask);
}

void RedactCategoriesRow::showMask()
{
    const QList<Item> all = items();
    const qint64 mask = m_text.redactCategories();
    for (qsizetype i = 0; i < all.size(); ++i)
        m_boxes[i]->setChecked((mask & all[i].bit) == all[i].bit);
}

} // namespace quillo
