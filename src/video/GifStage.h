// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "video/GifFrameDecoder.h"

#include <QTimer>
#include <QWidget>

#include <atomic>
#include <memory>

namespace quillo {

// An animated GIF on the stage: decoded on a worker under a size and frame budget (GifFrameDecoder), played
// in a loop as its frames arrive, scaled to fit with its proportions kept (also above its own size), over the
// checker pattern so that its transparent pixels show. A file that cannot be read shows the pattern and why.
class GifStage : public QWidget
{
    Q_OBJECT

public:
    explicit GifStage(const QString &path, QWidget *parent = nullptr);
    ~GifStage() override;

    int frameCount() const { return int(m_frames.size()); }
    int currentFrameNumber() const { return m_current; }
    QImage currentImage() const;
    // Whether decoding has ended; failure() then says why nothing shows, if so.
    bool isDecoded() const { return m_decoded; }
    const QString &failure() const { return m_failure; }
    // Where the current frame is drawn.
    QRect pictureRect() const;

signals:
    void decoded();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void append(const GifFrameDecoder::Frame &frame);
    void finish(const Result<GifFrameDecoder::Frames> &frames);
    void advance();

    std::shared_ptr<std::atomic_bool> m_stop = std::make_shared<std::atomic_bool>(false);
    QList<GifFrameDecoder::Frame> m_frames;
    int m_current = -1;
    QTimer m_timer;
    bool m_decoded = false;
    QString m_failure;
};

} // namespace quillo
