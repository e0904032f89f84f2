// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/HPopup.h"

#include "core/AssignIfChanged.h"
#include "ui/PageWheel.h"
#include "ui/Theme.h"

#include <QWheelEvent>

namespace quillo {

HPopup::HPopup(const QVariantList &options, const QVariant &selection, Label label, int minWidth,
               QWidget *parent)
    : QComboBox(parent), m_options(options)
{
    for (const QVariant &option : options)
        addItem(label(option), option);
    setMinimumWidth(minWidth);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Not the combo box's wheel focus: a wheel turned over the picker must not take the focus and with it
    // the selection.
    setFocusPolicy(Qt::StrongFocus);
    setSelection(selection);
    connect(this, &QComboBox::activated, this, [this](int index) {
        const QVariant chosen = m_options.value(index);
        assignIfChanged(m_selection, chosen, this, &HPopup::selectionChanged, chosen);
    });
}

void HPopup::wheelEvent(QWheelEvent *event)
{
    if (!hasFocus()) {
        PageWheel::passOn(this, event);
        return;
    }
    QComboBox::wheelEvent(event);
}

void HPopup::setSelection(const QVariant &selection)
{
    m_selection = selection;
    setCurrentIndex(int(m_options.indexOf(selection)));
}

} // namespace quillo
