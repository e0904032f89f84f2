// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/HSegmented.h"

#include "ui/SegmentButton.h"
#include "ui/Theme.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>

namespace quillo {

HSegmented::HSegmented(const QVariantList &options, const QVariant &selection, Label label, bool fill,
                       QWidget *parent)
    : QWidget(parent), m_options(options), m_selection(selection), m_fill(fill)
{
    auto *row = new QHBoxLayout(this);
    row->setSpacing(fill ? 2 : 0);
    row->setContentsMargins(fill ? QMargins(2, 2, 2, 2) : QMargins());
    const int selected = selectedIndex();
    for (int i = 0; i < m_options.size(); ++i) {
        QAbstractButton *segment = nullptr;
        if (fill) {
            segment = new SegmentButton(label(m_options[i]), i == selected, this);
        } else {
            segment = new QPushButton(label(m_options[i]), this);
            segment->setCheckable(true);
        }
        connect(segment, &QAbstractButton::clicked, this, [this, i] { choose(i); });
        row->addWidget(segment);
        m_segments.append(segment);
    }
    setSizePolicy(fill ? QSizePolicy::Expanding : QSizePolicy::Fixed, QSizePolicy::Fixed);
    refresh();
}

int HSegmented::selectedIndex() const
{
    return int(m_options.indexOf(m_selection));
}

void HSegmented::setSelection(const QVariant &selection)
{
    if (m_selection == selection)
        return;
    m_selection = selection;
    refresh();
}

void HSegmented::choose(int index)
{
    const QVariant chosen = m_options.value(index);
    if (chosen == m_selection) {
        refresh();
        return;
    }
    m_selection = chosen;
    refresh();
    emit selectionChanged(m_selection);
}

void HSegmented::refresh()
{
    const int selected = selectedIndex();
    for (int i = 0; i < m_segments.size(); ++i) {
        if (auto *segment = qobject_cast<SegmentButton *>(m_segments[i]))
            segment->setSelected(i == selected);
        else
            m_segments[i]->setChecked(i == selected);
    }
}

void HSegmented::paintEvent(QPaintEvent *)
{
    if (!m_fill)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::fillStrong());
    painter.drawRoundedRect(QRectF(rect()), 8, 8);
}

} // namespace quillo
