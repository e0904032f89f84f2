// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "backgrounds/FlowChip.h"

#include "ui/ColorMix.h"
#include "ui/Theme.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace quillo {

namespace {
// The selected weight is the wider one: the chip keeps its size when it is picked.
QFont chipFont(bool selected)
{
    return Theme::systemFont(12, selected ? QFont::DemiBold : QFont::Medium);
}
} // namespace

FlowChip::FlowChip(const QString &text, QWidget *parent) : SelectableButton(parent)
{
    setText(text);
    setAccessibleName(text);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize FlowChip::sizeHint() const
{
    const QFontMetricsF metrics(chipFont(true));
    return {int(std::ceil(metrics.horizontalAdvance(text()))) + 2 * horizontalPadding, height};
}

void FlowChip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF capsule = QRectF(rect());
    QPainterPath shape;
    shape.addRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);
    const qreal selected = std::clamp(selectionProgress(), 0.0, 1.0);
    painter.fillPath(shape, mixFill(Theme::fill(), Theme::fillStrong(), hoverProgress()));
    if (selected > 0) {
        painter.setOpacity(selected);
        painter.fillPath(shape, Theme::accentGradient(capsule));
        painter.setOpacity(1);
    }
    painter.setFont(chipFont(isSelected()));
    painter.setPen(mixFill(Theme::text(), Qt::white, selected));
    painter.drawText(capsule, Qt::AlignCenter, text());
}

} // namespace quillo
