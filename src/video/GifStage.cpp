// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "video/GifStage.h"

#include "editor/CanvasScrollView.h"
#include "ui/Theme.h"

#include <QMovie>
#include <QPainter>

namespace quillo {

GifStage::GifStage(const QString &path, QWidget *parent)
    : QWidget(parent), m_movie(new QMovie(path, {}, this))
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    connect(m_movie, &QMovie::frameChanged, this, [this] { update(); });
    m_movie->start();
}

QRect GifStage::pictureRect() const
{
    const QSize frame = m_movie->currentImage().size();
    if (frame.isEmpty())
        return {};
    const QSize fit = frame.scaled(size(), Qt::KeepAspectRatio);
    return QRect(QPoint((width() - fit.width()) / 2, (height() - fit.height()) / 2), fit);
}

void GifStage::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The tile's light squares lie over the window's own colour.
    painter.fillRect(rect(), Theme::background());
    painter.drawTiledPixmap(rect(), CanvasScrollView::checkerboardTile());
    const QImage frame = m_movie->currentImage();
    if (frame.isNull())
        return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(pictureRect(), frame);
}

} // namespace quillo
