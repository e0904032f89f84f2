// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "recording/RecordingHUDView.h"

#include "recording/Recorder.h"
#include "ui/GhostButtonStyle.h"
#include "ui/GradientButtonStyle.h"
#include "ui/HUDBackground.h"
#include "ui/IconButtonStyle.h"
#include "ui/StyledButton.h"
#include "ui/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace quillo {

RecordingHUDView::RecordingHUDView(Recorder &recorder, QWidget *parent)
    : QWidget(parent), m_recorder(recorder)
{
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSizeConstraint(QLayout::SetFixedSize);
    auto *glass = new HUDBackground(14, true, transparentPadding, this);
    outer->addWidget(glass);
    auto *row = new QHBoxLayout(glass);
    row->setSpacing(10);
    row->setContentsMargins(12, 6, 12, 6);

    m_dot = new QLabel(glass);
    m_dot->setFixedSize(9, 9);
    row->addWidget(m_dot);
    m_time = new QLabel(glass);
    m_time->setTextFormat(Qt::PlainText);
    m_time->setFont(Theme::monoFont());
    m_time->setMinimumWidth(std::max(40, m_time->fontMetrics().horizontalAdvance(startingText())));
    row->addWidget(m_time);

    m_pause = new StyledButton(std::make_unique<IconButtonStyle>(26), QString(), glass);
    row->addWidget(m_pause);
    connect(m_pause, &QAbstractButton::clicked, &recorder, &Recorder::togglePause);
    if (!recorder.isRecordingGIF()) {
        m_webcam = new StyledButton(std::make_unique<IconButtonStyle>(26), QString(), glass);
        m_webcamProblem = recorder.webcamUnavailableReason();
        row->addWidget(m_webcam);
        connect(m_webcam, &QAbstractButton::clicked, &recorder, &Recorder::toggleWebcam);
    }
    m_discard = new StyledButton(std::make_unique<GhostButtonStyle>(8, 26, false), tr("Discard"), glass);
    row->addWidget(m_discard);
    connect(m_discard, &QAbstractButton::clicked, &recorder, &Recorder::discardRecording);
    m_stop = new StyledButton(std::make_unique<GradientButtonStyle>(8, 26, 10), tr("Stop"), glass);
    m_stop->setSymbol(QStringLiteral("stop.fill"));
    m_stop->setShowsTitleAndSymbol(true);
    row->addWidget(m_stop);
    connect(m_stop, &QAbstractButton::clicked, &recorder, &Recorder::stopRecording);

    connect(&recorder, &RecordingService::recordingChanged, this, &RecordingHUDView::refresh);
    connect(&recorder, &Recorder::webcamChanged, this, &RecordingHUDView::refresh);
    m_tick.setInterval(500);
    connect(&m_tick, &QTimer::timeout, this, &RecordingHUDView::refresh);
    m_tick.start();
    // The dot pulses between full and 35 % while recording, and holds still while paused.
    m_blink.setInterval(800);
    connect(&m_blink, &QTimer::timeout, this, [this] {
        m_dim = !m_dim && !m_recorder.isPaused();
        paintDot();
    });
    m_blink.start();
    refresh();
}

QString RecordingHUDView::startingText()
{
    return tr("Starting…");
}

QString RecordingHUDView::timeText() const
{
    return m_time->text();
}

void RecordingHUDView::paintDot()
{
    const qreal ratio = devicePixelRatioF();
    QPixmap dot(QSize(9, 9) * ratio);
    dot.setDevicePixelRatio(ratio);
    dot.fill(Qt::transparent);
    QPainter painter(&dot);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setOpacity(m_dim && !m_recorder.isPaused() ? 0.35 : 1);
    painter.setBrush(m_recorder.isPaused() ? QColor(255, 149, 0) : QColor(255, 59, 48));
    painter.drawEllipse(QRectF(0, 0, 9, 9));
    painter.end();
    m_dot->setPixmap(dot);
}

void RecordingHUDView::refresh()
{
    const bool paused = m_recorder.isPaused();
    const bool starting = m_recorder.isStarting() && !m_recorder.isRecording();
    m_time->setText(starting ? startingText() : m_recorder.elapsedText().value_or(QStringLiteral("0:00")));
    m_pause->setEnabled(!starting);
    QPalette palette = m_time->palette();
    palette.setColor(QPalette::WindowText, paused ? Theme::textSecondary() : Theme::text());
    m_time->setPalette(palette);
    m_pause->setButtonStyle(std::make_unique<IconButtonStyle>(26, paused));
    m_pause->setSymbol(paused ? QStringLiteral("play.fill") : QStringLiteral("pause.fill"));
    m_pause->setToolTip(paused ? tr("Resume") : tr("Pause"));
    if (m_webcam) {
        const bool on = m_recorder.webcamOn();
        m_webcam->setButtonStyle(std::make_unique<IconButtonStyle>(26, on));
        m_webcam->setSymbol(on ? QStringLiteral("video.fill") : QStringLiteral("video.slash"));
        // Without a camera the button stays off and says why.
        const bool usable = on || m_webcamProblem.isEmpty();
        m_webcam->setEnabled(!starting && usable);
        m_webcam->setToolTip(on ? tr("Hide webcam") : usable ? tr("Show webcam") : m_webcamProblem);
    }
    if (paused)
        m_dim = false;
    paintDot();
}

} // namespace quillo
