// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "backgrounds/GradientSwatch.h"

#include "ui/MeshGradientView.h"

#include <QPainter>

#include <cmath>

namespace quillo {

GradientSwatch::GradientSwatch(const QList<quint32> &stops, const QString &name, QWidget *parent)
    : SelectableButton(parent), m_stops(stops)
{
    setToolTip(name);
    setAccessibleName(name);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setMinimumWidth(10);
}

int GradientSwatch::heightForWidth(int width) const
{
    return int(std::lround(width / aspect));
}

QSize GradientSwatch::sizeHint() const
{
    return {66, heightForWidth(66)};
}

void GradientSwatch::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The picture keeps 1.25 inside the cell whatever height the grid gives it.
    const QSizeF frame = QSizeF(aspect, 1).scaled(size(), Qt::KeepAspectRatio);
    const QRectF outer(QPointF((width() - frame.width()) / 2, (height() - frame.height()) / 2), frame);
    const QSize pixels = (outer.size() * devicePixelRatioF()).toSize();
    if (m_picture.size() != pixels) {
        m_picture = MeshGradientView::render(m_stops, pixels, false);
        m_picture.setDevicePixelRatio(devicePixelRatioF());
    }
    paintPicture(painter, outer, m_picture);
    paintRing(painter, outer);
}

} // namespace quillo
