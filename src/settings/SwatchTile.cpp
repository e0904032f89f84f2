// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/SwatchTile.h"

#include "settings/SettingsRow.h"
#include "ui/Motion.h"
#include "ui/Theme.h"

#include <QPainter>
#include <QPainterPath>

namespace quillo {

namespace {

constexpr int captionGap = 6;
constexpr int outer = SwatchTile::ringGap + SwatchTile::ringWidth;

QFont captionFont(bool selected)
{
    return selected ? Theme::captionStrongFont() : Theme::captionFont();
}

} // namespace

SwatchTile::SwatchTile(const QString &label, bool selected, QWidget *preview, QWidget *parent)
    : KitButton(parent), m_preview(preview), m_selected(selected), m_selection(selected ? 1 : 0)
{
    setText(label);
    setAccessibleName(label);
    setCheckable(false);
    m_preview->setParent(this);
    m_preview->resize(previewSize);
    m_preview->hide();
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void SwatchTile::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    Motion::animateView(this, "selection", selected ? 1.0 : 0.0, SettingsRow::dependencySpring);
    updateGeometry();
}

void SwatchTile::setSelection(qreal selection)
{
    m_selection = selection;
    update();
}

QSize SwatchTile::sizeHint() const
{
    const QFontMetrics metrics(captionFont(true));
    const int width = std::max(previewSize.width() + 2 * outer, metrics.horizontalAdvance(text()));
    return {width, previewSize.height() + 2 * outer + captionGap + metrics.height()};
}

QRectF SwatchTile::previewRect() const
{
    return {(width() - previewSize.width()) / 2.0, qreal(outer), qreal(previewSize.width()),
            qreal(previewSize.height())};
}

void SwatchTile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF preview = previewRect();
    const qreal ratio = devicePixelRatioF();
    QPixmap picture(previewSize * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    m_preview->render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);

    QPainterPath frame;
    frame.addRoundedRect(preview, previewRadius, previewRadius);
    painter.save();
    painter.setClipPath(frame);
    painter.drawPixmap(preview.topLeft(), picture);
    painter.restore();
    painter.setPen(QPen(Theme::separator(), 1));
    painter.drawRoundedRect(preview.adjusted(0.5, 0.5, -0.5, -0.5), previewRadius - 0.5, previewRadius - 0.5);

    const qreal ring = std::clamp(m_selection, 0.0, 1.0) * ringWidth;
    if (ring > 0.01) {
        const QRectF around = preview.adjusted(-outer, -outer, outer, outer);
        const QRectF stroke = around.adjusted(ring / 2, ring / 2, -ring / 2, -ring / 2);
        painter.setPen(QPen(Theme::accent(), ring));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(stroke, ringRadius - ring / 2, ringRadius - ring / 2);
    }

    painter.setFont(captionFont(m_selected));
    painter.setPen(m_selected ? Theme::text() : Theme::textSecondary());
    const QRectF caption(0, preview.bottom() + outer + captionGap, width(),
                         height() - preview.bottom() - outer - captionGap);
    painter.drawText(caption, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, text());
}

} // namespace quillo
