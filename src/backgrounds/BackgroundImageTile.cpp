// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "backgrounds/BackgroundImageTile.h"

#include "ui/Theme.h"

#include <QFontMetrics>
#include <QPainter>

namespace quillo {

namespace {
constexpr int titleGap = 4;

QFont titleFont(bool selected)
{
    return Theme::systemFont(11, selected ? QFont::DemiBold : QFont::Normal);
}
} // namespace

BackgroundImageTile::BackgroundImageTile(const QString &title, BackgroundPresetData::ImageKind kind,
                                         bool blur, QWidget *parent)
    : SelectableButton(parent), m_kind(kind), m_blur(blur)
{
    setText(title);
    setAccessibleName(title);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void BackgroundImageTile::setPicture(const std::optional<QImage> &picture)
{
    const bool same = picture.has_value() == m_picture.has_value() &&
                      (!picture || picture->cacheKey() == m_picture->cacheKey());
    if (same)
        return;
    m_picture = picture;
    update();
}

QRectF BackgroundImageTile::pictureFrame() const
{
    // The ring's 2 points of padding lie around the 80 x 52 picture.
    const qreal outerWidth = pictureSize.width() + 2 * ringInset;
    return {(width() - outerWidth) / 2, 0, outerWidth, pictureSize.height() + 2 * ringInset};
}

QSize BackgroundImageTile::sizeHint() const
{
    const QFontMetrics metrics(titleFont(true));
    const int outerHeight = pictureSize.height() + 2 * int(ringInset);
    return {pictureSize.width() + 2 * int(ringInset), outerHeight + titleGap + metrics.height()};
}

void BackgroundImageTile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF outer = pictureFrame();
    if (m_picture)
        paintPicture(painter, outer, *m_picture);
    else
        paintPlaceholder(painter, outer, QStringLiteral("photo"));
    paintRing(painter, outer);
    painter.setFont(titleFont(isSelected()));
    painter.setPen(isSelected() ? Theme::text() : Theme::textSecondary());
    const QRectF title(0, outer.bottom() + titleGap, width(), height() - outer.bottom() - titleGap);
    painter.drawText(title, Qt::AlignHCenter | Qt::AlignTop, text());
}

} // namespace quillo
