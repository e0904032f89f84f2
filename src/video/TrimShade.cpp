// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "video/TrimShade.h"

#include "ui/Theme.h"

#include <QPainter>

#include <algorithm>

namespace quillo {

TrimShade::TrimShade(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
}

void TrimShade::setKeptRange(double duration, const std::optional<Range> &kept)
{
    m_duration = duration;
    m_kept = kept;
    update();
}

QList<QRectF> TrimShade::cutParts(const QRectF &track, double duration, const std::optional<Range> &kept)
{
    if (!kept || !(duration > 0))
        return {};
    const auto x = [&](double seconds) {
        return track.left() + track.width() * std::clamp(seconds / duration, 0.0, 1.0);
    };
    QList<QRectF> parts;
    if (const double start = x(kept->first); start > track.left())
        parts.append(QRectF(QPointF(track.left(), track.top()), QPointF(start, track.bottom())));
    if (const double end = x(kept->second); end < track.right())
        parts.append(QRectF(QPointF(end, track.top()), QPointF(track.right(), track.bottom())));
    return parts;
}

void TrimShade::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QColor shade = Theme::background();
    shade.setAlphaF(0.6);
    for (const QRectF &part : cutParts())
        painter.fillRect(part, shade);
}

} // namespace quillo
