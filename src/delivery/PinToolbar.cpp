// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "delivery/PinToolbar.h"

#include "delivery/PinModel.h"
#include "ui/HSlider.h"
#include "ui/HUDBackground.h"
#include "ui/IconButtonStyle.h"
#include "ui/IconLibrary.h"
#include "ui/StyledButton.h"
#include "ui/Theme.h"

#include <QHBoxLayout>
#include <QLabel>

#include <cmath>

namespace quillo {

namespace {

constexpr int outside = 10;

QLabel *readout(int width, Qt::Alignment alignment)
{
    auto *label = new QLabel;
    label->setFont(Theme::monoSmallFont());
    label->setFixedWidth(width);
    label->setAlignment(alignment | Qt::AlignVCenter);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Theme::textSecondary());
    label->setPalette(palette);
    return label;
}

QWidget *separator()
{
    auto *line = new QWidget;
    line->setFixedSize(1, 18);
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, Theme::separator());
    line->setPalette(palette);
    auto *holder = new QWidget;
    auto *layout = new QHBoxLayout(holder);
    layout->setContentsMargins(4, 0, 4, 0);
    layout->addWidget(line);
    return holder;
}

QString percent(double value)
{
    return QStringLiteral("%1%").arg(qint64(std::round(value * 100)));
}

} // namespace

PinToolbar::PinToolbar(PinModel *model, QWidget *parent)
    : QWidget(parent), m_model(model),
      m_slider(new HSlider(model->opacity(), 0.2, 1.0, std::nullopt, {}, 90)),
      m_opacity(readout(36, Qt::AlignRight)), m_zoom(readout(40, Qt::AlignHCenter))
{
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *background = new HUDBackground(12, true, outside);
    outer->addWidget(background);
    auto *row = new QHBoxLayout(background);
    row->setContentsMargins(outside + 6, outside + 4, outside + 6, outside + 4);
    row->setSpacing(2);
    const auto button = [this, row](const QString &symbol, const QString &tip, void (PinToolbar::*signal)()) {
        auto *b = new StyledButton(std::make_unique<IconButtonStyle>(28, false), QString());
        b->setSymbol(symbol);
        b->setToolTip(tip);
        b->setAccessibleName(tip);
        connect(b, &QAbstractButton::clicked, this, signal);
        row->addWidget(b);
    };
    button(QStringLiteral("doc.on.doc"), tr("Copy"), &PinToolbar::copyRequested);
    button(QStringLiteral("pencil.tip.crop.circle"), tr("Edit"), &PinToolbar::editRequested);
    auto *icon = new QLabel;
    icon->setPixmap(IconLibrary::pixmap(QStringLiteral("circle.lefthalf.filled"), 12, Theme::textSecondary(),
                                        devicePixelRatioF()));
    icon->setContentsMargins(6, 0, 0, 0);
    row->addWidget(icon);
    row->addWidget(m_slider);
    row->addWidget(m_opacity);
    row->addWidget(separator());
    button(QStringLiteral("lock"), tr("Lock (click-through)"), &PinToolbar::lockRequested);
    row->addWidget(m_zoom);
    row->addWidget(separator());
    button(QStringLiteral("xmark"), tr("Close (Ctrl+W)"), &PinToolbar::closeRequested);

    connect(m_slider, &HSlider::valueChanged, this, [this](double value) {
        if (m_model)
            m_model->setOpacity(value);
        emit opacityChanged(value);
    });
    connect(model, &PinModel::changed, this, &PinToolbar::refresh);
    refresh();
    resize(sizeHint());
}

QString PinToolbar::opacityText() const
{
    return m_opacity->text();
}

QString PinToolbar::zoomText() const
{
    return m_zoom->text();
}

void PinToolbar::refresh()
{
    if (!m_model)
        return;
    m_slider->setValue(m_model->opacity());
    m_opacity->setText(percent(m_model->opacity()));
    m_zoom->setText(percent(m_model->scale()));
}

void PinToolbar::leaveEvent(QEvent *event)
{
    emit hoverLeft();
    QWidget::leaveEvent(event);
}

} // namespace quillo
