// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

#include <optional>
#include <utility>

class QLabel;
class QSlider;

namespace quillo {

class StyledButton;
class TrimShade;

// The player's floating controls: play or pause, the scrubber, the time ("0:04 / 1:10") and, for a movie with
// sound, mute and volume.
class PlayerControlsBar : public QWidget
{
    Q_OBJECT

public:
    static constexpr int scrubberSteps = 10000;
    static constexpr int volumeSteps = 100;

    explicit PlayerControlsBar(QWidget *parent = nullptr);

    void setDuration(double seconds);
    void setPosition(double seconds);
    void setPlaying(bool playing);
    // 0 to 1.
    void setVolume(double volume);
    void setMuted(bool muted);
    void setSoundShown(bool shown);
    StyledButton *playButton() const { return m_play; }
    QSlider *scrubber() const { return m_scrubber; }
    StyledButton *muteButton() const { return m_mute; }
    QSlider *volumeSlider() const { return m_volume; }
    QString timeText() const;
    // Dims what a trim cuts away on the scrubber; none: nothing is trimmed.
    void setKeptRange(const std::optional<std::pair<double, double>> &kept);
    TrimShade *trimShade() const { return m_shade; }
    // "m:ss", or "h:mm:ss" from an hour on.
    static QString formatTime(double seconds);

signals:
    void togglePlay();
    void scrubbed(double seconds);
    void volumeChosen(double volume);
    void muteToggled();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    StyledButton *m_play;
    QSlider *m_scrubber;
    QLabel *m_time;
    StyledButton *m_mute;
    QSlider *m_volume;
    TrimShade *m_shade;
    std::optional<std::pair<double, double>> m_kept;
    double m_duration = 0;
    double m_position = 0;
};

} // namespace quillo
