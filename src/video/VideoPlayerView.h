// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QTimer>
#include <QWidget>

#include <optional>
#include <utility>

class QPainter;

namespace quillo {

class MoviePlayer;
class PlayerControlsBar;
class TrimBar;

// The movie on the stage: the player's frame drawn in one blit, centred with its proportions kept, and the
// floating controls shown while the pointer is over the stage or the movie stands still. Trimming swaps the
// controls for the trim bar; its accepted range is the kept range the file actions read.
class VideoPlayerView : public QWidget
{
    Q_OBJECT

public:
    using Range = std::pair<double, double>; // start, end in seconds

    explicit VideoPlayerView(MoviePlayer &player, QWidget *parent = nullptr);

    // The kept range; none while nothing is trimmed (or the trim keeps the whole movie).
    const std::optional<Range> &trimRange() const { return m_trim; }
    bool isTrimming() const;
    void beginTrimming();
    PlayerControlsBar *controls() const { return m_controls; }
    TrimBar *trimBar() const { return m_trimBar; }
    // Where the frame is drawn.
    QRect pictureRect() const;
    // A line shown in the middle of the stage in place of the movie (why it cannot play, or that it has
    // only sound); empty: none.
    void setMessage(const QString &message);
    const QString &message() const { return m_message; }
    // A line that stays at the top of the stage over the movie (where a file cut short ends); empty: none.
    void setNotice(const QString &notice);
    const QString &notice() const { return m_notice; }

signals:
    void togglePlayRequested();
    void seekRequested(double seconds);
    void trimChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void placeBars();
    void paintNotice(QPainter &painter);
    void showControlsAsNeeded();
    void endTrimming(std::optional<std::pair<double, double>> accepted);

    MoviePlayer &m_player;
    PlayerControlsBar *m_controls;
    TrimBar *m_trimBar;
    QTimer m_clock;
    std::optional<Range> m_trim;
    bool m_hovered = false;
    QString m_message;
    QString m_notice;
};

} // namespace quillo
