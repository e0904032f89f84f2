// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/Spring.h"

#include <QByteArray>
#include <QEasingCurve>
#include <QPoint>
#include <QRect>
#include <functional>

class QAbstractAnimation;
class QObject;
class QPropertyAnimation;
class QVariant;
class QWidget;

namespace quillo {

// How things move: five named curves for window frame and alpha animations, springs for views,
// and the Reduce Motion substitutions.
class Motion
{
public:
    enum class Curve { quick, standard, bouncy, fade, fly };

    static double duration(Curve curve);
    // Shared curve objects; quick and standard share one.
    static const QEasingCurve &timingFunction(Curve curve);
    static const QEasingCurve &easeOut();

    // Critically damped and short: what every view spring becomes under Reduce Motion.
    static const Spring &quickSpring();
    // Selections, bars, drags and presses move with this one (0.28 s, damping 0.86).
    static const Spring &selectionSpring();
    static constexpr double reducedAlphaDuration = 0.18;

    // The rule every view follows each time it starts an animation.
    static Spring viewSpring(const Spring &own);
    static Spring viewSpring(const Spring &own, bool reduceMotion);
    // Alpha fades take 0.18 s under Reduce Motion, whatever the curve; frames keep their duration.
    static double alphaDuration(Curve curve, bool reduceMotion);

    // Moves a top-level widget to frame (global coordinates). Completion runs once, on the main
    // thread, after the animation ends; never if the widget is destroyed first.
    static QPropertyAnimation *animateFrame(QWidget *window, const QRect &frame, Curve curve,
                                            std::function<void()> completion = {});
    static QPropertyAnimation *animateAlpha(QWidget *window, qreal alpha, Curve curve,
                                            std::function<void()> completion = {});
    // A configured animation of a property; the caller sets start and end values and starts it.
    // Under Reduce Motion a 0.18 s ease-out, otherwise a spring of the given response and damping.
    static QPropertyAnimation *layerAnimation(QObject *target, const QByteArray &property, double response,
                                              double dampingFraction);
    // Animates a property of a view to a value with the view's spring (or the quick one).
    static QPropertyAnimation *animateView(QObject *target, const QByteArray &property, const QVariant &to,
                                           const Spring &own);
    // The animation animateView runs on a property of target right now, else null.
    static QAbstractAnimation *runningAnimation(QObject *target, const QByteArray &property);
    // Sets the property at once, stopping the animation animateView runs on it (a change that must not move).
    static void setView(QObject *target, const QByteArray &property, const QVariant &value);
    // Brings a view in from offset away from where it stands, fading in; a fade only under Reduce Motion.
    static void enterViewFrom(QWidget *view, const Spring &own, QPoint offset);
    // Takes a view out: a snapshot of it, laid on stage (an ancestor of view) where the view stands, fades
    // out and, except under Reduce Motion, moves by offset, then deletes itself. The caller hides or
    // deletes the view itself at once, so its state never waits on the motion.
    static QWidget *leaveView(QWidget *view, QWidget *stage, const Spring &own, QPoint offset = {});
    // Brings a view in: it fades in from transparent and, with rise, comes up from that many points
    // below where it stands (a fade only under Reduce Motion).
    static void enterView(QWidget *view, const Spring &own, int rise = 0);

private:
    static QPropertyAnimation *runWindowAnimation(QWidget *window, const QByteArray &property,
                                                  const QVariant &to, double seconds, Curve curve,
                                                  std::function<void()> completion);
};

} // namespace quillo
