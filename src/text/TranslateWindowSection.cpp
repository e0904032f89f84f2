// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/TranslateWindowSection.h"

#include "ui/Theme.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

namespace quillo {

namespace {

constexpr qreal boxRadius = 10;
constexpr int contentPadding = 12;

// The rounded box behind the text: filled with the text background, a 1-point separator line inside its edge.
class SectionBox : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF outer = QRectF(rect());
        QPainterPath shape;
        shape.addRoundedRect(outer, boxRadius, boxRadius);
        painter.fillPath(shape, Theme::surface());
        painter.setPen(QPen(Theme::separator(), 1));
        painter.drawRoundedRect(outer.adjusted(0.5, 0.5, -0.5, -0.5), boxRadius - 0.5, boxRadius - 0.5);
    }
};

} // namespace

TranslateWindowSection::TranslateWindowSection(QWidget *content, QWidget *parent)
    : QWidget(parent), m_caption(new QLabel(this)), m_box(new SectionBox(this)),
      m_scroll(new QScrollArea(m_box))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(m_caption);
    layout->addWidget(m_box, 1);

    auto *boxLayout = new QVBoxLayout(m_box);
    // Clear of the rounded corners, so that the scroll bar never cuts them.
    boxLayout->setContentsMargins(1, 4, 1, 4);
    boxLayout->addWidget(m_scroll);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scroll->viewport()->setAutoFillBackground(false);

    auto *padded = new QWidget;
    auto *paddedLayout = new QVBoxLayout(padded);
    paddedLayout->setContentsMargins(contentPadding - 1, contentPadding - 4, contentPadding - 1,
                                     contentPadding - 4);
    paddedLayout->addWidget(content);
    paddedLayout->addStretch(1);
    m_scroll->setWidget(padded);
    // The box draws the background; setWidget() turned the content's own fill on.
    padded->setAutoFillBackground(false);
    m_box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    restyle();
}

void TranslateWindowSection::setTitle(const QString &title)
{
    m_caption->setText(title.toUpper());
}

QString TranslateWindowSection::caption() const
{
    return m_caption->text();
}

void TranslateWindowSection::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        restyle();
}

void TranslateWindowSection::restyle()
{
    m_caption->setFont(Theme::systemFont(11, QFont::DemiBold));
    QPalette palette = m_caption->palette();
    palette.setColor(QPalette::WindowText, Theme::textTertiary());
    m_caption->setPalette(palette);
}

} // namespace quillo
