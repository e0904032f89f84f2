// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/Motion.h"

#include "ui/ReduceMotion.h"
#include "ui/SpringAnimation.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPropertyAnimation>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace quillo {

namespace {

QEasingCurve cubic(QPointF first, QPointF second)
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(first, second, QPointF(1, 1));
    return curve;
}

int milliseconds(double seconds)
{
    return int(std::lround(seconds * 1000));
}

// A view animation replaces the previous one on the same property, so that a quick reversal
// continues from where the value is rather than jumping.
const char *runningKey(const QByteArray &property)
{
    static QHash<QByteArray, QByteArray> keys;
    auto it = keys.find(property);
    if (it == keys.end())
        it = keys.insert(property, "_quillo_anim_" + property);
    return it->constData();
}

} // namespace

double Motion::duration(Curve curve)
{
    switch (curve) {
    case Curve::quick:
        return 0.16;
    case Curve::standard:
        return 0.28;
    case Curve::bouncy:
        return 0.34;
    case Curve::fade:
        return 0.20;
    case Curve::fly:
        return 0.36;
    }
    return 0.28;
}

const QEasingCurve &Motion::easeOut()
{
    static const QEasingCurve curve = cubic({0.0, 0.0}, {0.58, 1.0});
    return curve;
}

const QEasingCurve &Motion::timingFunction(Curve curve)
{
    static const QEasingCurve standard = cubic({0.2, 0.8}, {0.2, 1.0});
    static const QEasingCurve bouncy = cubic({0.34, 1.45}, {0.64, 1.0});
    static const QEasingCurve fly = cubic({0.22, 0.9}, {0.24, 1.0});
    switch (curve) {
    case Curve::quick:
    case Curve::standard:
        return standard;
    case Curve::bouncy:
        return bouncy;
    case Curve::fade:
        return easeOut();
    case Curve::fly:
        return fly;
    }
    return standard;
}

const Spring &Motion::quickSpring()
{
    static const Spring spring{0.18, 1.0, 0.0};
    return spring;
}

const Spring &Motion::selectionSpring()
{
    static const Spring spring{0.28, 0.86, 0.0};
    return spring;
}

Spring Motion::viewSpring(const Spring &own, bool reduceMotion)
{
    return reduceMotion ? quickSpring() : own;
}

Spring Motion::viewSpring(const Spring &own)
{
    return viewSpring(own, ReduceMotion::isOn());
}

double Motion::alphaDuration(Curve curve, bool reduceMotion)
{
    return reduceMotion ? reducedAlphaDuration : duration(curve);
}

QPropertyAnimation *Motion::runWindowAnimation(QWidget *window, const QByteArray &property,
                                               const QVariant &to, double seconds, Curve curve,
                                               std::function<void()> completion)
{
    auto *animation = new QPropertyAnimation(window, property, window);
    animation->setDuration(milliseconds(seconds));
    animation->setEasingCurve(timingFunction(curve));
    animation->setEndValue(to);
    if (completion)
        QObject::connect(animation, &QAbstractAnimation::finished, window, std::move(completion));
    animation->start(QAbstractAnimation::DeleteWhenStopped);
    return animation;
}

QPropertyAnimation *Motion::animateFrame(QWidget *window, const QRect &frame, Curve curve,
                                         std::function<void()> completion)
{
    return runWindowAnimation(window, "geometry", frame, duration(curve), curve, std::move(completion));
}

QPropertyAnimation *Motion::animateAlpha(QWidget *window, qreal alpha, Curve curve,
                                         std::function<void()> completion)
{
    return runWindowAnimation(window, "windowOpacity", alpha, alphaDuration(curve, ReduceMotion::isOn()),
                              curve, std::move(completion));
}

QPropertyAnimation *Motion::layerAnimation(QObject *target, const QByteArray &property, double response,
                                           double dampingFraction)
{
    if (ReduceMotion::isOn()) {
        auto *animation = new QPropertyAnimation(target, property, target);
        animation->setDuration(milliseconds(reducedAlphaDuration));
        animation->setEasingCurve(easeOut());
        return animation;
    }
    return new SpringAnimation(target, property, Spring{response, dampingFraction, 0}, target);
}

QPropertyAnimation *Motion::animateView(QObject *target, const QByteArray &property, const QVariant &to,
                                        const Spring &own)
{
    const char *key = runningKey(property);
    if (auto *previous = target->property(key).value<QObject *>())
        delete previous;
    auto *animation = new SpringAnimation(target, property, viewSpring(own), target);
    animation->setEndValue(to);
    target->setProperty(key, QVariant::fromValue<QObject *>(animation));
    // Forget the animation however it ends, so the next one never deletes it twice.
    QObject::connect(animation, &QObject::destroyed, target, [target, key, animation] {
        if (target->property(key).value<QObject *>() == animation)
            target->setProperty(key, QVariant());
    });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
    return animation;
}

QAbstractAnimation *Motion::runningAnimation(QObject *target, const QByteArray &property)
{
    return qobject_cast<QAbstractAnimation *>(target->property(runningKey(property)).value<QObject *>());
}

void Motion::setView(QObject *target, const QByteArray &property, const QVariant &value)
{
    if (QAbstractAnimation *running = runningAnimation(target, property))
        running->stop();
    target->setProperty(property.constData(), value);
}

void Motion::enterViewFrom(QWidget *view, const Spring &own, QPoint offset)
{
    auto *effect = new QGraphicsOpacityEffect(view);
    effect->setOpacity(0);
    view->setGraphicsEffect(effect);
    QPropertyAnimation *fade = animateView(effect, "opacity", 1.0, own);
    // The effect renders the view off screen; drop it once the view is fully in.
    QObject::connect(fade, &QAbstractAnimation::finished, view, [view] { view->setGraphicsEffect(nullptr); });
    if (!offset.isNull() && !ReduceMotion::isOn()) {
        const QPoint end = view->pos();
        view->move(end + offset);
        animateView(view, "pos", end, own);
    }
}

QWidget *Motion::leaveView(QWidget *view, QWidget *stage, const Spring &own, QPoint offset)
{
    // A view caught while fading in leaves from the opacity it has reached.
    qreal opacity = 1;
    if (auto *effect = qobject_cast<QGraphicsOpacityEffect *>(view->graphicsEffect())) {
        opacity = std::clamp(effect->opacity(), 0.0, 1.0);
        view->setGraphicsEffect(nullptr);
    }
    auto *ghost = new QLabel(stage);
    ghost->setObjectName(QStringLiteral("motionGhost"));
    ghost->setAttribute(Qt::WA_TransparentForMouseEvents);
    ghost->setPixmap(view->grab());
    ghost->setGeometry(QRect(view->mapTo(stage, QPoint(0, 0)), view->size()));
    auto *effect = new QGraphicsOpacityEffect(ghost);
    effect->setOpacity(opacity);
    ghost->setGraphicsEffect(effect);
    ghost->show();
    ghost->raise();
    QPropertyAnimation *fade = animateView(effect, "opacity", 0.0, own);
    QObject::connect(fade, &QAbstractAnimation::finished, ghost, &QObject::deleteLater);
    if (!offset.isNull() && !ReduceMotion::isOn())
        animateView(ghost, "pos", ghost->pos() + offset, own);
    return ghost;
}

void Motion::enterView(QWidget *view, const Spring &own, int rise)
{
    enterViewFrom(view, own, QPoint(0, std::max(rise, 0)));
}

} // namespace quillo
