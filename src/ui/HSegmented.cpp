// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/HSegmented.h"

#include "ui/SegmentButton.h"
#include "ui/Theme.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>

namespace quillo {

HSegmented::HSegmented(const QVariantList &options, const QVariant &selection, Label label, bool fill,
                       QWidget *parent)
    : QWidget(parent), m_options(options), m_selection(selection)
{
    auto *row = new QHBoxLayout(this);
    row->setSpacing(2);
    row->setContentsMargins(2, 2, 2, 2);
    const int selected = selectedIndex();
    for (int i = 0; i < m_options.size(); ++i) {
        auto *segment = new SegmentButton(label(m_options[i]), i == selected, this);
        if (!fill)
            segment->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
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
    for (int i = 0; i < m_segments.size(); ++i)
        static_cast<SegmentButton *>(m_segments[i])->setSelected(i == selected);
}

void HSegmented::keyPressEvent(QKeyEvent *event)
{
    // Segments pass arrow keys on; they move the choice from the focused segment.
    const int focused = int(m_segments.indexOf(focusWidget()));
    const int from = focused >= 0 ? focused : selectedIndex();
    int to = -1;
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
        to = from - 1;
        break;
    case Qt::Key_Right:
    case Qt::Key_Down:
        to = from + 1;
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    if (from < 0 || to < 0 || to >= m_segments.size())
        return;
    m_segments[to]->setFocus(Qt::TabFocusReason);
    choose(to);
}

void HSegmented::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        painter.setOpacity(0.45);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::fillStrong());
    painter.drawRoundedRect(QRectF(rect()), 8, 8);
}

} // namespace quillo
