// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/HistorySearchField.h"

#include "ui/IconLibrary.h"
#include "ui/Theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>

namespace quillo {

HistorySearchField::HistorySearchField(QWidget *parent)
    : QWidget(parent), m_icon(new QLabel(this)), m_edit(new QLineEdit(this))
{
    setFixedSize(200, 26);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(8, 0, 8, 0);
    row->setSpacing(6);
    paintIcon();
    row->addWidget(m_icon);
    m_edit->setFrame(false);
    m_edit->setFont(Theme::systemFont(12));
    m_edit->setPlaceholderText(tr("Search names, apps, text"));
    m_edit->setAttribute(Qt::WA_MacShowFocusRect, false);
    QPalette palette = m_edit->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    m_edit->setPalette(palette);
    m_edit->installEventFilter(this);
    row->addWidget(m_edit, 1);
}

bool HistorySearchField::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        update();
    // Escape clears a search; with nothing typed it goes on to the window.
    if (watched == m_edit && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape && !m_edit->text().isEmpty()) {
        m_edit->clear();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void HistorySearchField::paintIcon()
{
    m_icon->setPixmap(IconLibrary::pixmap(QStringLiteral("magnifyingglass"), 12, Theme::textSecondary(),
                                          devicePixelRatioF()));
}

void HistorySearchField::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // A new scheme: the magnifier takes its colour again (the fill and the ring are read while painting).
    if (event->type() == QEvent::PaletteChange)
        paintIcon();
}

void HistorySearchField::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF shape = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
    painter.setPen(m_edit->hasFocus() ? QPen(Theme::focusRing(), 1.5) : Qt::NoPen);
    painter.setBrush(Theme::fill());
    painter.drawRoundedRect(shape, 7, 7);
}

} // namespace quillo
