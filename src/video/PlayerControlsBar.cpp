// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "video/PlayerControlsBar.h"

#include "ui/IconButtonStyle.h"
#include "ui/PageWheel.h"
#include "ui/StyledButton.h"
#include "ui/Theme.h"
#include "video/TrimShade.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QSignalBlocker>
#include <QSlider>
#include <QStyle>

#include <cmath>

namespace quillo {

PlayerControlsBar::PlayerControlsBar(QWidget *parent)
    : QWidget(parent), m_play(new StyledButton(std::make_unique<IconButtonStyle>(30), {}, this)),
      m_scrubber(new QSlider(Qt::Horizontal, this)), m_time(new QLabel(this)),
      m_mute(new StyledButton(std::make_unique<IconButtonStyle>(30), {}, this)),
      m_volume(new QSlider(Qt::Horizontal, this)), m_shade(new TrimShade(this))
{
    setFixedHeight(40);
    m_play->setSymbol(QStringLiteral("play.fill"));
    m_play->setToolTip(tr("Play (Space)"));
    m_play->setAccessibleName(tr("Play"));
    m_scrubber->setRange(0, scrubberSteps);
    m_scrubber->setAccessibleName(tr("Position"));
    m_time->setText(timeText());
    m_time->setMinimumWidth(m_time->fontMetrics().horizontalAdvance(QStringLiteral("00:00:00 / 00:00:00")));
    m_time->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 4, 12, 4);
    layout->setSpacing(10);
    layout->addWidget(m_play);
    layout->addWidget(m_scrubber, 1);
    layout->addWidget(m_time);
    layout->addWidget(m_mute);
    layout->addWidget(m_volume);
    m_volume->setRange(0, volumeSteps);
    m_volume->setValue(volumeSteps);
    m_volume->setFixedWidth(80);
    m_volume->setAccessibleName(tr("Volume"));
    setMuted(false);
    // A wheel that merely passes over the bar moves neither the movie nor its loudness.
    m_scrubber->installEventFilter(this);
    m_volume->installEventFilter(this);
    connect(m_mute, &QAbstractButton::clicked, this, &PlayerControlsBar::muteToggled);
    connect(m_volume, &QSlider::valueChanged, this,
            [this](int value) { emit volumeChosen(double(value) / volumeSteps); });
    connect(m_play, &QAbstractButton::clicked, this, &PlayerControlsBar::togglePlay);
    connect(m_scrubber, &QSlider::valueChanged, this, [this](int value) {
        if (m_duration > 0)
            emit scrubbed(m_duration * value / scrubberSteps);
    });
}

void PlayerControlsBar::setDuration(double seconds)
{
    m_duration = std::max(0.0, seconds);
    m_time->setText(timeText());
    m_shade->setKeptRange(m_duration, m_kept);
}

void PlayerControlsBar::setKeptRange(const std::optional<std::pair<double, double>> &kept)
{
    m_kept = kept;
    m_shade->setKeptRange(m_duration, m_kept);
}

void PlayerControlsBar::resizeEvent(QResizeEvent *)
{
    // Over the groove: the handle's centre travels between half its length from either end.
    const int inset = m_scrubber->style()->pixelMetric(QStyle::PM_SliderLength, nullptr, m_scrubber) / 2;
    const QRect groove = m_scrubber->geometry();
    m_shade->setGeometry(groove.adjusted(inset, groove.height() / 2 - 3, -inset, -(groove.height() / 2 - 3)));
    m_shade->raise();
}

void PlayerControlsBar::setPosition(double seconds)
{
    m_position = seconds;
    m_time->setText(timeText());
    if (m_scrubber->isSliderDown())
        return;
    const QSignalBlocker quiet(m_scrubber);
    m_scrubber->setValue(m_duration > 0 ? int(std::lround(seconds / m_duration * scrubberSteps)) : 0);
}

void PlayerControlsBar::setPlaying(bool playing)
{
    m_play->setSymbol(playing ? QStringLiteral("pause.fill") : QStringLiteral("play.fill"));
    m_play->setToolTip(playing ? tr("Pause (Space)") : tr("Play (Space)"));
    m_play->setAccessibleName(playing ? tr("Pause") : tr("Play"));
}

void PlayerControlsBar::setVolume(double volume)
{
    const QSignalBlocker quiet(m_volume);
    m_volume->setValue(int(std::lround(volume * volumeSteps)));
}

void PlayerControlsBar::setMuted(bool muted)
{
    m_mute->setSymbol(muted ? QStringLiteral("speaker.slash.fill") : QStringLiteral("speaker.wave.2.fill"));
    m_mute->setToolTip(muted ? tr("Unmute") : tr("Mute"));
    m_mute->setAccessibleName(muted ? tr("Unmute") : tr("Mute"));
}

void PlayerControlsBar::setSoundShown(bool shown)
{
    m_mute->setVisible(shown);
    m_volume->setVisible(shown);
}

bool PlayerControlsBar::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == m_scrubber || watched == m_volume) &&
        PageWheel::keptFromUnfocused(static_cast<QWidget *>(watched), event))
        return true;
    return QWidget::eventFilter(watched, event);
}

QString PlayerControlsBar::formatTime(double seconds)
{
    // The timeline's rule (rounded to the tenth), its tenth left out: the two clocks never disagree.
    const qint64 whole = std::llround(std::max(0.0, seconds) * 10) / 10;
    const qint64 hours = whole / 3600;
    const qint64 minutes = whole / 60 % 60;
    const qint64 secs = whole % 60;
    if (hours > 0)
        return QStringLiteral("%1:%2:%3")
            .arg(hours)
            .arg(minutes, 2, 10, QLatin1Char('0'))
            .arg(secs, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1:%2").arg(minutes).arg(secs, 2, 10, QLatin1Char('0'));
}

QString PlayerControlsBar::timeText() const
{
    return formatTime(m_position) + QStringLiteral(" / ") + formatTime(m_duration);
}

void PlayerControlsBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath panel;
    panel.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    painter.fillPath(panel, Theme::panel());
    painter.setPen(Theme::separator());
    painter.drawPath(panel);
}

} // namespace quillo
