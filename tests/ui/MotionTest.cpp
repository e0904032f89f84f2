// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/Motion.h"
#include "support/ReduceMotionScope.h"
#include "ui/ReduceMotion.h"
#include "ui/SpringAnimation.h"

#include <QPropertyAnimation>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>
#include <cmath>
#include <gtest/gtest.h>

using namespace quillo;

namespace {

TEST(Spring, TranslatesResponseAndDampingToPhysicalTerms)
{
    const Spring spring{0.28, 0.86, 0};
    EXPECT_DOUBLE_EQ(spring.mass(), 1.0);
    EXPECT_NEAR(spring.stiffness(), 503.6, 0.05);
    EXPECT_NEAR(spring.damping(), 38.6, 0.05);
    // The animation lasts until the spring rests, well beyond the response.
    EXPECT_GT(spring.settlingDuration(), 0.28);
    EXPECT_LT(spring.settlingDuration(), 2.0);
}

TEST(Spring, StepResponseMatchesTheEquationOfMotion)
{
    // Integrate x'' = k (1 - x) - c x' numerically and compare with the closed form.
    for (const Spring spring : {Spring{0.34, 0.68, 0}, Spring{0.18, 1.0, 0}, Spring{0.3, 1.4, 0}}) {
        SCOPED_TRACE(spring.dampingFraction);
        double x = 0, v = 0;
        const double dt = 1e-5;
        for (int step = 1; step <= 60000; ++step) {
            const double a = spring.stiffness() * (1 - x) - spring.damping() * v;
            v += a * dt;
            x += v * dt;
            if (step % 5000 == 0) {
                EXPECT_NEAR(spring.value(step * dt), x, 2e-3) << "t=" << step * dt;
            }
        }
        EXPECT_NEAR(spring.value(spring.settlingDuration()), 1.0, 1.01e-3);
    }
}

TEST(Spring, UnderdampedOvershootsAndCriticalDoesNot)
{
    const auto peak = [](const Spring &spring) {
        double best = 0;
        for (double t = 0; t < 2; t += 0.001)
            best = std::max(best, spring.value(t));
        return best;
    };
    EXPECT_GT(peak(Spring{0.34, 0.68, 0}), 1.01);
    EXPECT_LE(peak(Motion::quickSpring()), 1.0 + 1e-9);
}

TEST(MotionCurves, DurationsAndSharedTimingFunctions)
{
    struct Case
    {
        Motion::Curve curve;
        double duration;
    };
    const Case cases[] = {{Motion::Curve::quick, 0.16},
                          {Motion::Curve::standard, 0.28},
                          {Motion::Curve::bouncy, 0.34},
                          {Motion::Curve::fade, 0.20},
                          {Motion::Curve::fly, 0.36}};
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.curve));
        EXPECT_DOUBLE_EQ(Motion::duration(c.curve), c.duration);
        const QEasingCurve &curve = Motion::timingFunction(c.curve);
        EXPECT_NEAR(curve.valueForProgress(0), 0, 1e-9);
        EXPECT_NEAR(curve.valueForProgress(1), 1, 1e-9);
    }
    EXPECT_EQ(&Motion::timingFunction(Motion::Curve::quick),
              &Motion::timingFunction(Motion::Curve::standard));
    EXPECT_EQ(&Motion::timingFunction(Motion::Curve::fade), &Motion::easeOut());
}

// A cubic Bezier from (0, 0) to (1, 1) solved independently: bisection on x, then y at that parameter.
double bezierAt(QPointF c1, QPointF c2, double progress)
{
    const auto coordinate = [](double a, double b, double s) {
        const double u = 1 - s;
        return 3 * u * u * s * a + 3 * u * s * s * b + s * s * s;
    };
    double low = 0, high = 1;
    for (int i = 0; i < 60; ++i) {
        const double mid = (low + high) / 2;
        (coordinate(c1.x(), c2.x(), mid) < progress ? low : high) = mid;
    }
    return coordinate(c1.y(), c2.y(), (low + high) / 2);
}

TEST(MotionCurves, EveryCurveFollowsItsControlPointsAllTheWay)
{
    struct Case
    {
        const char *name;
        const QEasingCurve &curve;
        QPointF c1, c2;
    };
    const Case cases[] = {
        {"quick", Motion::timingFunction(Motion::Curve::quick), {0.2, 0.8}, {0.2, 1.0}},
        {"standard", Motion::timingFunction(Motion::Curve::standard), {0.2, 0.8}, {0.2, 1.0}},
        {"bouncy", Motion::timingFunction(Motion::Curve::bouncy), {0.34, 1.45}, {0.64, 1.0}},
        {"fade (ease-out)", Motion::timingFunction(Motion::Curve::fade), {0.0, 0.0}, {0.58, 1.0}},
        {"fly", Motion::timingFunction(Motion::Curve::fly), {0.22, 0.9}, {0.24, 1.0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (const double t : {0.05, 0.1, 0.25, 0.4, 0.5, 0.6, 0.75, 0.9, 0.95}) {
            SCOPED_TRACE(t);
            EXPECT_NEAR(c.curve.valueForProgress(t), bezierAt(c.c1, c.c2, t), 2e-3);
        }
    }
}

TEST(MotionCurves, BouncyOvershootsAndTheOthersDoNot)
{
    const auto peak = [](Motion::Curve c) {
        double best = 0;
        for (int i = 0; i <= 1000; ++i)
            best = std::max(best, Motion::timingFunction(c).valueForProgress(i / 1000.0));
        return best;
    };
    EXPECT_GT(peak(Motion::Curve::bouncy), 1.02);
    for (Motion::Curve c : {Motion::Curve::standard, Motion::Curve::fade, Motion::Curve::fly})
        EXPECT_LE(peak(c), 1.0 + 1e-6);
    // The standard cubic rises fast: well past half way at a quarter of the time.
    EXPECT_GT(Motion::timingFunction(Motion::Curve::standard).valueForProgress(0.25), 0.6);
}

TEST(ReduceMotionRule, SubstitutionsFollowTheSetting)
{
    const Spring own{0.16, 0.85, 0};
    for (const bool reduce : {false, true}) {
        SCOPED_TRACE(reduce);
        const ReduceMotionScope scope(reduce);
        EXPECT_EQ(ReduceMotion::isOn(), reduce);
        EXPECT_EQ(Motion::viewSpring(own), reduce ? Motion::quickSpring() : own);
        EXPECT_DOUBLE_EQ(Motion::alphaDuration(Motion::Curve::fly, ReduceMotion::isOn()),
                         reduce ? 0.18 : 0.36);

        QWidget window;
        const std::unique_ptr<QPropertyAnimation> layer(
            Motion::layerAnimation(&window, "windowOpacity", 0.28, 0.86));
        if (reduce) {
            EXPECT_EQ(layer->duration(), 180);
            EXPECT_EQ(layer->easingCurve(), Motion::easeOut());
            EXPECT_EQ(dynamic_cast<SpringAnimation *>(layer.get()), nullptr);
        } else {
            auto *spring = dynamic_cast<SpringAnimation *>(layer.get());
            ASSERT_NE(spring, nullptr);
            EXPECT_EQ(spring->spring(), (Spring{0.28, 0.86, 0}));
            EXPECT_EQ(layer->duration(), int(std::ceil(Spring{0.28, 0.86, 0}.settlingDuration() * 1000)));
        }

        // Alpha takes 0.18 s under Reduce Motion but keeps the fly curve; frames keep their duration.
        QPropertyAnimation *alpha = Motion::animateAlpha(&window, 0.5, Motion::Curve::fly);
        EXPECT_EQ(alpha->duration(), reduce ? 180 : 360);
        EXPECT_EQ(alpha->easingCurve(), Motion::timingFunction(Motion::Curve::fly));
        QPropertyAnimation *frame = Motion::animateFrame(&window, QRect(10, 10, 50, 50), Motion::Curve::fly);
        EXPECT_EQ(frame->duration(), 360);
    }
}

TEST(MotionAnimators, CompletionRunsOnceAfterTheEnd)
{
    const ReduceMotionScope scope(true);
    QWidget window;
    int calls = 0;
    QPropertyAnimation *animation =
        Motion::animateAlpha(&window, 0.2, Motion::Curve::quick, [&calls] { ++calls; });
    QSignalSpy finished(animation, &QAbstractAnimation::finished);
    EXPECT_EQ(calls, 0);
    ASSERT_TRUE(finished.wait(2000));
    EXPECT_EQ(calls, 1);
    // Nothing to wait on for a second call that does not come: a few turns of the event loop would bring it.
    QTest::qWait(50);
    EXPECT_EQ(calls, 1);
}

TEST(MotionAnimators, CompletionIsDroppedWithItsWindow)
{
    int calls = 0;
    // The same animation on a window that stays: once its completion has run, the other's would have.
    QWidget staying;
    int stayingCalls = 0;
    {
        QWidget window;
        Motion::animateAlpha(&window, 0.2, Motion::Curve::quick, [&calls] { ++calls; });
        Motion::animateAlpha(&staying, 0.2, Motion::Curve::quick, [&stayingCalls] { ++stayingCalls; });
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return stayingCalls == 1; }, 2000));
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 0);
}

TEST(SpringAnimationRun, OvershootsThenSettlesOnTheEndValue)
{
    QWidget target;
    SpringAnimation animation(&target, "windowOpacity", Spring{0.34, 0.5, 0});
    // Sampled directly: the interpolation follows the spring, not the linear progress.
    animation.setStartValue(0.0);
    animation.setEndValue(1.0);
    const int quarterMs = animation.duration() / 4;
    animation.setCurrentTime(quarterMs);
    const Spring spring{0.34, 0.5, 0};
    EXPECT_NEAR(animation.currentValue().toDouble(), spring.value(quarterMs / 1000.0), 1e-6);
    EXPECT_GT(animation.currentValue().toDouble(), 1.0) << "this spring overshoots early on";
    animation.setCurrentTime(animation.duration());
    EXPECT_DOUBLE_EQ(animation.currentValue().toDouble(), 1.0);
}

} // namespace
