// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/AskClaudeImagePreview.h"

#include "ui/Theme.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace quillo {

AskClaudeImagePreview::AskClaudeImagePreview(const QImage &image, double scale, QWidget *parent)
    : QWidget(parent), m_image(image), m_points(QSizeF(image.size()) / std::max(scale, 0.01))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

QRectF AskClaudeImagePreview::pictureRect(QSize widget) const
{
    if (m_points.isEmpty() || widget.isEmpty())
        return {};
    const qreal factor = std::min({1.0, widget.width() / m_points.width(), maxHeight / m_points.height()});
    const QSizeF shown = m_points * factor;
    return {(widget.width() - shown.width()) / 2, 0, shown.width(), shown.height()};
}

int AskClaudeImagePreview::heightForWidth(int width) const
{
    return int(std::ceil(pictureRect(QSize(width, maxHeight)).height()));
}

QSize AskClaudeImagePreview::sizeHint() const
{
    const int width = int(std::min<qreal>(m_points.width(), 528));
    return {width, heightForWidth(width)};
}

void AskClaudeImagePreview::paintEvent(QPaintEvent *)
{
    const QRectF frame = pictureRect(size());
    if (frame.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    QPainterPath shape;
    shape.addRoundedRect(frame, radius, radius);
    painter.save();
    painter.setClipPath(shape);
    painter.drawImage(frame, m_image);
    painter.restore();
    painter.setPen(QPen(Theme::separator(), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(shape);
}

} // namespace quillo
