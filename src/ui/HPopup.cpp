// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/HPopup.h"

#include "core/AssignIfChanged.h"
#include "ui/Theme.h"

namespace quillo {

HPopup::HPopup(const QVariantList &options, const QVariant &selection, Label label, int minWidth,
               QWidget *parent)
    : QComboBox(parent), m_options(options)
{
    for (const QVariant &option : options)
        addItem(label(option), option);
    setMinimumWidth(minWidth);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setSelection(selection);
    connect(this, &QComboBox::activated, this, [this](int index) {
        const QVariant chosen = m_options.value(index);
        assignIfChanged(m_selection, chosen, this, &HPopup::selectionChanged, chosen);
    });
}

void HPopup::setSelection(const QVariant &selection)
{
    m_selection = selection;
    setCurrentIndex(int(m_options.indexOf(selection)));
}

} // namespace quillo
