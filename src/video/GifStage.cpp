// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "video/GifStage.h"

#include "core/AsyncTask.h"
#include "editor/CanvasScrollView.h"
#include "ui/Theme.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPointer>

namespace quillo {

GifStage::GifStage(const QString &path, QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &GifStage::advance);
    // Frames reach the stage as they are decoded, through the application object (which outlives the
    // worker); a stage closed meanwhile stops the worker and is no longer handed frames.
    runOnWorker([path, stop = m_stop, stage = QPointer<GifStage>(this)] {
        return GifFrameDecoder::decode(path, {}, *stop, [stop, stage](const GifFrameDecoder::Frame &frame) {
            if (stop->load())
                return;
            QMetaObject::invokeMethod(
                qApp,
                [stage, frame] {
                    if (stage)
                        stage->append(frame);
                },
                Qt::QueuedConnection);
        });
    }).then(this, [this](const Result<GifFrameDecoder::Frames> &frames) { finish(frames); });
}

GifStage::~GifStage()
{
    m_stop->store(true);
}

void GifStage::append(const GifFrameDecoder::Frame &frame)
{
    m_frames.append(frame);
    if (m_current < 0)
        advance();
}

void GifStage::finish(const Result<GifFrameDecoder::Frames> &frames)
{
    m_decoded = true;
    if (!frames)
        m_failure = frames.error().userText;
    update();
    emit decoded();
}

void GifStage::advance()
{
    if (m_frames.isEmpty())
        return;
    m_current = (m_current + 1) % int(m_frames.size());
    update();
    m_timer.start(m_frames.at(m_current).delayMs);
}

QImage GifStage::currentImage() const
{
    return m_current < 0 ? QImage() : m_frames.at(m_current).image;
}

QRect GifStage::pictureRect() const
{
    const QSize frame = currentImage().size();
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
    if (!m_failure.isEmpty()) {
        painter.setPen(Theme::text());
        painter.drawText(rect().adjusted(24, 24, -24, -24), Qt::AlignCenter | Qt::TextWordWrap, m_failure);
        return;
    }
    painter.drawTiledPixmap(rect(), CanvasScrollView::checkerboardTile());
    const QImage frame = currentImage();
    if (frame.isNull())
        return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(pictureRect(), frame);
}

} // namespace quillo
