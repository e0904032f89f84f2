// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "video/VideoPlayerView.h"

#include "media/MoviePlayer.h"
#include "video/PlayerControlsBar.h"
#include "video/TrimBar.h"

#include <QPainter>

#include <cmath>

namespace quillo {

namespace {

// Low enough that the window's toast, 60 points above the stage's bottom, clears the bars.
constexpr int barMargin = 12;
constexpr int maximumBarWidth = 720;
// A trim to within this of both ends keeps the whole movie.
constexpr double wholeSlack = 0.05;

} // namespace

VideoPlayerView::VideoPlayerView(MoviePlayer &player, QWidget *parent)
    : QWidget(parent), m_player(player), m_controls(new PlayerControlsBar(this)), m_trimBar(new TrimBar(this))
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    m_trimBar->hide();
    m_controls->setDuration(player.duration());
    m_clock.setInterval(1000 / 30);
    connect(&m_clock, &QTimer::timeout, this, [this] { m_controls->setPosition(m_player.position()); });
    connect(&player, &MoviePlayer::frameChanged, this, [this] {
        // The movie may be opened after the view was made.
        m_controls->setDuration(m_player.duration());
        m_controls->setSoundShown(m_player.hasSound());
        update(pictureRect());
        if (!m_player.isPlaying())
            m_controls->setPosition(m_player.position());
    });
    connect(&player, &MoviePlayer::playingChanged, this, [this](bool playing) {
        m_controls->setPlaying(playing);
        m_controls->setPosition(m_player.position());
        if (playing)
            m_clock.start();
        else
            m_clock.stop();
        showControlsAsNeeded();
    });
    m_controls->setSoundShown(player.hasSound());
    m_controls->setVolume(player.volume());
    m_controls->setMuted(player.isMuted());
    connect(m_controls, &PlayerControlsBar::volumeChosen, this, [this](double volume) {
        m_player.setVolume(volume);
        // Moving the slider up is asking to hear it.
        if (volume > 0)
            m_player.setMuted(false);
    });
    connect(m_controls, &PlayerControlsBar::muteToggled, this,
            [this] { m_player.setMuted(!m_player.isMuted()); });
    connect(&player, &MoviePlayer::volumeChanged, m_controls, &PlayerControlsBar::setVolume);
    connect(&player, &MoviePlayer::mutedChanged, m_controls, &PlayerControlsBar::setMuted);
    connect(m_controls, &PlayerControlsBar::togglePlay, this, &VideoPlayerView::togglePlayRequested);
    connect(m_controls, &PlayerControlsBar::scrubbed, this, &VideoPlayerView::seekRequested);
    connect(m_trimBar, &TrimBar::handleMoved, this, &VideoPlayerView::seekRequested);
    connect(m_trimBar, &TrimBar::accepted, this, [this](double start, double end) {
        endTrimming(std::pair{start, end});
    });
    connect(m_trimBar, &TrimBar::cancelled, this, [this] { endTrimming(std::nullopt); });
}

bool VideoPlayerView::isTrimming() const
{
    return !m_trimBar->isHidden();
}

void VideoPlayerView::beginTrimming()
{
    if (isTrimming() || m_player.duration() <= 0)
        return;
    if (m_player.isPlaying())
        emit togglePlayRequested();
    const Range range = m_trim.value_or(Range{0, m_player.duration()});
    m_trimBar->begin(m_player.duration(), range.first, range.second);
    m_controls->hide();
    m_trimBar->show();
    m_trimBar->raise();
    placeBars();
}

void VideoPlayerView::endTrimming(std::optional<std::pair<double, double>> accepted)
{
    m_trimBar->hide();
    if (accepted) {
        const auto [start, end] = *accepted;
        const bool whole = start <= 0 && std::abs(end - m_player.duration()) < wholeSlack;
        const std::optional<Range> next = whole ? std::nullopt : std::optional<Range>(Range{start, end});
        if (next != m_trim) {
            m_trim = next;
            m_controls->setKeptRange(m_trim);
            emit trimChanged();
        }
        emit seekRequested(start);
    }
    showControlsAsNeeded();
}

QRect VideoPlayerView::pictureRect() const
{
    const QSize frame = m_player.frameSize();
    if (frame.isEmpty())
        return rect();
    QSize fit = frame.scaled(size(), Qt::KeepAspectRatio);
    return QRect(QPoint((width() - fit.width()) / 2, (height() - fit.height()) / 2), fit);
}

void VideoPlayerView::setMessage(const QString &message)
{
    m_message = message;
    update();
}

void VideoPlayerView::setNotice(const QString &notice)
{
    if (notice == m_notice)
        return;
    m_notice = notice;
    update();
}

void VideoPlayerView::paintNotice(QPainter &painter)
{
    const QFontMetrics metrics(font());
    const QString text = metrics.elidedText(m_notice, Qt::ElideRight, width() - 4 * barMargin);
    QRect band(0, 0, metrics.horizontalAdvance(text) + 2 * barMargin, metrics.height() + barMargin);
    band.moveTopLeft(QPoint((width() - band.width()) / 2, barMargin));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 170)); // over any picture, in either theme
    painter.drawRoundedRect(band, 8, 8);
    painter.setPen(QColor(235, 235, 245));
    painter.drawText(band, Qt::AlignCenter, text);
    painter.restore();
}

void VideoPlayerView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (!m_message.isEmpty()) {
        painter.setPen(QColor(235, 235, 245, 200)); // on the black stage in either theme
        painter.drawText(rect().adjusted(24, 24, -24, -24), Qt::AlignCenter | Qt::TextWordWrap, m_message);
    }
    const QImage &frame = m_player.viewFrame();
    if (!frame.isNull()) {
        // The player scales for this size; until a resized frame arrives the last one is stretched.
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter.drawImage(pictureRect(), frame);
    }
    if (!m_notice.isEmpty())
        paintNotice(painter);
}

void VideoPlayerView::resizeEvent(QResizeEvent *)
{
    m_player.setViewSize(pictureRect().size() * devicePixelRatioF());
    placeBars();
}

void VideoPlayerView::placeBars()
{
    const int barWidth = std::min(maximumBarWidth, width() - 2 * barMargin);
    for (QWidget *bar : {static_cast<QWidget *>(m_controls), static_cast<QWidget *>(m_trimBar)}) {
        bar->setGeometry((width() - barWidth) / 2, height() - barMargin - bar->height(), barWidth,
                         bar->height());
    }
}

void VideoPlayerView::enterEvent(QEnterEvent *)
{
    m_hovered = true;
    showControlsAsNeeded();
}

void VideoPlayerView::leaveEvent(QEvent *)
{
    m_hovered = false;
    showControlsAsNeeded();
}

void VideoPlayerView::showControlsAsNeeded()
{
    m_controls->setVisible(!isTrimming() && (m_hovered || !m_player.isPlaying()));
}

} // namespace quillo
