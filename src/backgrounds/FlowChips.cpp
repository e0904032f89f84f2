// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "backgrounds/FlowChips.h"

#include "backgrounds/FlowChip.h"
#include "ui/FlowLayout.h"

namespace quillo {

FlowChips::FlowChips(const QVariantList &items, const QVariant &selected, Label label, QWidget *parent)
    : QWidget(parent), m_items(items), m_selected(selected), m_label(std::move(label))
{
    new FlowLayout(spacing, this);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    rebuild();
}

void FlowChips::setItems(const QVariantList &items)
{
    if (items == m_items)
        return;
    m_items = items;
    rebuild();
}

void FlowChips::setSelected(const QVariant &selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    showSelection();
}

void FlowChips::rebuild()
{
    // A pick may change the items while the picked chip is still delivering its click.
    for (FlowChip *chip : std::as_const(m_chips)) {
        layout()->removeWidget(chip);
        chip->hide();
        chip->deleteLater();
    }
    m_chips.clear();
    for (const QVariant &item : std::as_const(m_items)) {
        auto *chip = new FlowChip(m_label(item), this);
        connect(chip, &FlowChip::clicked, this, [this, item] { emit picked(item); });
        layout()->addWidget(chip);
        m_chips.append(chip);
    }
    showSelection();
    updateGeometry();
}

void FlowChips::showSelection()
{
    for (qsizetype i = 0; i < m_chips.size(); ++i)
        m_chips[i]->setSelected(m_items[i] == m_selected);
}

} // namespace quillo
