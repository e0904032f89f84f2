// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "overlay/TimerDiscView.h"

#include "overlay/TimerModel.h"
#include "ui/HUDBackground.h"
#include "ui/HUDWindow.h"
#include "ui/Motion.h"
#include "ui/ReduceMotion.h"
#include "ui/Theme.h"

#include <QEvent>
#include <QPainter>
#include <QVariantAnimation>

#include <algorithm>

namespace quillo {

namespace {

const Spring popSpring{0.34, 0.68};
constexpr qreal ringInset = 10;
constexpr qreal ringWidth = 3;
constexpr int frameMs = 16;
constexpr int digitMs = 500;

} // namespace

TimerDiscView::TimerDiscView(TimerModel &model, QWidget *parent)
    : QWidget(parent), m_model(&model), m_shownDigit(model.remaining()),
      m_digitAnimation(new QVariantAnimation(this))
{
    setFixedSize(panelSide, panelSide);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Children paint over their parent, so the ring and digit are drawn on a face above the disc. The
    // disc is the shape itself: room for its shadow inside it would shrink it and move it off centre.
    m_disc = new HUDBackground(discSide / 2.0, true, 0, this);
    m_disc->setShadowOnParent(true);
    placeDisc();
    m_face = new QWidget(this);
    m_face->setGeometry(rect());
    m_face->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_face->installEventFilter(this);
    m_stepStart.start();
    m_frames.setInterval(frameMs);
    connect(&m_frames, &QTimer::timeout, m_face, qOverload<>(&QWidget::update));
    connect(&model, &TimerModel::tickChanged, this, [this] { m_stepStart.restart(); });
    connect(&model, &TimerModel::remainingChanged, this, &TimerDiscView::digitChanged);

    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.2, 0.8), QPointF(0.2, 1.0), QPointF(1, 1));
    m_digitAnimation->setEasingCurve(curve);
    m_digitAnimation->setDuration(digitMs);
    m_digitAnimation->setStartValue(0.0);
    m_digitAnimation->setEndValue(1.0);
    connect(m_digitAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_digitProgress = value.toReal();
        m_face->update();
    });
}

double TimerDiscView::ringFraction(int remaining, int total, double elapsedSeconds)
{
    const double step = total > 1 ? total : 1;
    return std::max(0.0, (remaining - std::clamp(elapsedSeconds, 0.0, 1.0)) / step);
}

void TimerDiscView::setPop(qreal pop)
{
    m_pop = pop;
    placeDisc();
    // The whole disc fades in where a compositor can show it; without one it appears as it grows.
    if (auto *panel = qobject_cast<HUDWindow *>(window()); panel && panel->isTranslucent())
        panel->setWindowOpacity(std::clamp(pop, 0.0, 1.0));
    m_face->update();
}

qreal TimerDiscView::popScale() const
{
    return 0.6 + 0.4 * m_pop;
}

void TimerDiscView::placeDisc()
{
    const qreal side = discSide * popScale();
    const QPointF centre = QRectF(rect()).center();
    const QRect disc = QRectF(centre.x() - side / 2, centre.y() - side / 2, side, side).toAlignedRect();
    m_disc->setGeometry(disc);
    m_disc->setRadius(disc.width() / 2.0);
    if (auto *panel = qobject_cast<HUDWindow *>(window()); panel && !panel->isTranslucent())
        panel->setOpaqueShape(disc.translated(mapTo(panel, QPoint(0, 0))), disc.width() / 2.0);
}

void TimerDiscView::digitChanged()
{
    if (!m_model)
        return;
    m_previousDigit = m_shownDigit;
    m_shownDigit = m_model->remaining();
    m_digitAnimation->stop();
    m_digitProgress = 0;
    m_digitAnimation->start();
}

void TimerDiscView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_frames.start();
    setPop(0);
    Motion::animateView(this, "pop", 1.0, popSpring);
}

void TimerDiscView::hideEvent(QHideEvent *event)
{
    m_frames.stop();
    QWidget::hideEvent(event);
}

bool TimerDiscView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_face && event->type() == QEvent::Paint) {
        paintFace();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TimerDiscView::paintFace()
{
    if (!m_model)
        return;
    QPainter painter(m_face);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre = QRectF(rect()).center();
    // Ring and digit grow from 0.6 about the centre while they fade in.
    const qreal scale = popScale();
    painter.translate(centre);
    painter.scale(scale, scale);
    painter.translate(-centre);
    // A translucent panel fades as a whole; on an opaque one the ring and digit fade in over the disc.
    if (auto *panel = qobject_cast<HUDWindow *>(window()); !panel || !panel->isTranslucent())
        painter.setOpacity(std::clamp(m_pop, 0.0, 1.0));

    const qreal half = discSide / 2.0;
    const QRectF disc(centre.x() - half, centre.y() - half, discSide, discSide);
    const QRectF ring = disc.adjusted(ringInset, ringInset, -ringInset, -ringInset);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Theme::fill(), ringWidth));
    painter.drawEllipse(ring);
    const double fraction =
        ringFraction(m_model->remaining(), m_model->total(), m_stepStart.elapsed() / 1000.0);
    if (fraction > 0) {
        QPen arc(QBrush(Theme::accentGradient(disc)), ringWidth, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin);
        painter.setPen(arc);
        // Qt's angles run counter-clockwise from three o'clock in 1/16 degree; ours start at twelve and run
        // clockwise.
        painter.drawArc(ring, 90 * 16, -int(std::round(fraction * 360 * 16)));
    }

    painter.setFont(Theme::countdownFont());
    painter.setPen(Theme::text());
    const bool reduce = ReduceMotion::isOn();
    const qreal baseOpacity = painter.opacity();
    if (m_previousDigit >= 0 && m_digitProgress < 1) {
        painter.setOpacity(baseOpacity * (1 - m_digitProgress));
        painter.drawText(disc, Qt::AlignCenter, QString::number(m_previousDigit));
    }
    painter.setOpacity(baseOpacity * (m_previousDigit >= 0 ? m_digitProgress : 1));
    if (!reduce && m_digitProgress < 1) {
        const qreal digitScale = 1.35 - 0.35 * m_digitProgress;
        painter.translate(centre);
        painter.scale(digitScale, digitScale);
        painter.translate(-centre);
    }
    painter.drawText(disc, Qt::AlignCenter, QString::number(m_shownDigit));
}

} // namespace quillo
