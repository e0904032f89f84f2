// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/FakeWindowSystem.h"
#include "support/ManualScheduler.h"
#include "support/WaitUntil.h"
#include "ui/HUDWindow.h"
#include "ui/ScreenToast.h"
#include "ui/ScreenToastView.h"
#include "ui/StyledButton.h"
#include "ui/TimerScheduler.h"
#include "ui/ToastCenter.h"
#include "ui/ToastView.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace quillo;

namespace {

class ScreenToastTest : public ::testing::Test
{
protected:
    void SetUp() override { qputenv("QUILLO_REDUCE_MOTION", "1"); }
    void TearDown() override { qunsetenv("QUILLO_REDUCE_MOTION"); }

    void showNotice(const QString &title, std::optional<QString> action = std::nullopt,
                    std::function<void()> run = {})
    {
        toast.show(title, std::nullopt, QStringLiteral("checkmark"), action, std::move(run),
                   ScreenToast::noticeDuration);
    }

    ManualScheduler clock;
    test::FakeWindowSystem windows;
    ScreenToast toast{clock, windows};
};

TEST_F(ScreenToastTest, ANewerToastCutsTheOlderOffAndItsTimerDoesNothing)
{
    showNotice(QStringLiteral("First"));
    QPointer<HUDWindow> first = toast.current();
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->isVisible());
    clock.advance(1000);
    showNotice(QStringLiteral("Second"));
    HUDWindow *second = toast.current();
    EXPECT_EQ(toast.generation(), 2);
    EXPECT_NE(second, first.data());
    EXPECT_TRUE(!first || !first->isVisible()) << "the first toast leaves at once, without a fade";
    EXPECT_TRUE(second->isVisible());

    clock.advance(1200); // the first toast's 2.2 s are over
    EXPECT_EQ(toast.current(), second);
    clock.advance(999);
    EXPECT_EQ(toast.current(), second);
    clock.advance(1); // 2.2 s after the second show
    EXPECT_EQ(toast.current(), nullptr);
    QPointer<HUDWindow> fading = second;
    EXPECT_TRUE(QTest::qWaitFor([&] { return !fading || !fading->isVisible(); }, 2000));
}

TEST_F(ScreenToastTest, AnActionAddsTwoAndAHalfSecondsAndTakesClicks)
{
    showNotice(QStringLiteral("Plain"));
    EXPECT_TRUE(toast.current()->ignoresMouseEvents());
    showNotice(QStringLiteral("Uploaded"), QStringLiteral("Open"));
    EXPECT_FALSE(toast.current()->ignoresMouseEvents());
    clock.advance(2200 + 2499);
    EXPECT_NE(toast.current(), nullptr);
    clock.advance(1);
    EXPECT_EQ(toast.current(), nullptr);
}

TEST_F(ScreenToastTest, PressingTheActionRunsItOnceAndDismisses)
{
    int runs = 0;
    showNotice(QStringLiteral("Uploaded"), QStringLiteral("Open"), [&runs] { ++runs; });
    auto *view = qobject_cast<ScreenToastView *>(toast.current()->contentWidget());
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->actionButton(), nullptr);
    EXPECT_EQ(view->actionButton()->text(), QStringLiteral("Open"));
    view->actionButton()->click();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(toast.current(), nullptr);
    // A second click while the toast fades out does not run the action again.
    view->actionButton()->click();
    EXPECT_EQ(runs, 1);
    // Its timer still ends later and finds nothing to do.
    clock.advance(10000);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(toast.generation(), 1);
}

TEST_F(ScreenToastTest, AnActionThatShowsAToastKeepsThatToastOnScreen)
{
    showNotice(QStringLiteral("Link copied"), QStringLiteral("Open"),
               [this] { showNotice(QStringLiteral("Opened in the browser")); });
    auto *view = qobject_cast<ScreenToastView *>(toast.current()->contentWidget());
    view->actionButton()->click();
    ASSERT_NE(toast.current(), nullptr);
    EXPECT_EQ(toast.generation(), 2);
    EXPECT_TRUE(toast.current()->isVisible());
    clock.advance(2200);
    EXPECT_EQ(toast.current(), nullptr);
}

TEST_F(ScreenToastTest, DismissWithoutToastDoesNothing)
{
    toast.dismiss();
    EXPECT_EQ(toast.current(), nullptr);
    EXPECT_EQ(toast.generation(), 0);
}

TEST_F(ScreenToastTest, SitsCentredFortyPointsAboveTheWorkAreaBottom)
{
    QScreen *screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const QRect area = screen->availableGeometry();
    const QRect frame = ScreenToast::frameOn(*screen, QSize(200, 60));
    EXPECT_EQ(frame.size(), QSize(200, 60));
    // The glass keeps its place 40 points (plus its 16-point margin) above the bottom; the shadow's
    // extra room hangs below that and still ends inside the work area.
    EXPECT_EQ(frame.bottom() + 1 - ScreenToast::shadowDrop(), area.bottom() + 1 - 40);
    EXPECT_LE(frame.bottom(), area.bottom());
    EXPECT_LE(std::abs(frame.center().x() - area.center().x()), 1);

    // Under Reduce Motion the toast is placed at its final frame at once, without the rise.
    showNotice(QStringLiteral("Copied"));
    const QRect shown = toast.current()->geometry();
    EXPECT_EQ(shown, ScreenToast::frameOn(*screen, shown.size()));
}

TEST_F(ScreenToastTest, WithoutReduceMotionTheToastRisesEightPoints)
{
    qputenv("QUILLO_REDUCE_MOTION", "0");
    showNotice(QStringLiteral("Copied"));
    HUDWindow *panel = toast.current();
    const QRect target = ScreenToast::frameOn(*QGuiApplication::primaryScreen(), panel->size());
    EXPECT_GT(panel->geometry().top(), target.top());
    EXPECT_LE(panel->geometry().top(), target.top() + ScreenToast::rise);
    EXPECT_TRUE(QTest::qWaitFor([&] { return panel->geometry() == target; }, 2000));
}

TEST_F(ScreenToastTest, LongDetailIsCutToTwoLines)
{
    const QString detail = QStringLiteral("word ").repeated(200);
    toast.show(QStringLiteral("Title"), detail, QStringLiteral("link"), std::nullopt, {}, 2.2);
    auto *view = qobject_cast<ScreenToastView *>(toast.current()->contentWidget());
    ASSERT_NE(view->detailLabel(), nullptr);
    EXPECT_LT(view->detailLabel()->text().size(), detail.size());
    EXPECT_TRUE(view->detailLabel()->text().endsWith(QChar(0x2026)));
    EXPECT_EQ(view->detailLabel()->text().count(QLatin1Char('\n')), 1) << "two lines";
    EXPECT_LE(view->detailLabel()->width(), 320);
}

TEST(ToastCenterTest, TheNewestShowDecidesWhenTheMessageHides)
{
    ManualScheduler clock;
    ToastCenter center(clock);
    QSignalSpy changes(&center, &ToastCenter::messageChanged);
    center.show(QStringLiteral("Copied"));
    clock.advance(1000);
    center.show(QStringLiteral("Saved"));
    EXPECT_EQ(center.token(), 2);
    clock.advance(400); // the first timer ends and must not hide "Saved"
    EXPECT_EQ(center.message(), QStringLiteral("Saved"));
    clock.advance(999);
    EXPECT_EQ(center.message(), QStringLiteral("Saved"));
    clock.advance(1);
    EXPECT_EQ(center.message(), std::nullopt);
    EXPECT_EQ(changes.count(), 3);
}

TEST(ToastCenterTest, SameTextAgainIsNoChangeButExtendsTheTime)
{
    ManualScheduler clock;
    ToastCenter center(clock);
    QSignalSpy changes(&center, &ToastCenter::messageChanged);
    center.show(QStringLiteral("Copied"));
    clock.advance(1000);
    center.show(QStringLiteral("Copied"));
    EXPECT_EQ(changes.count(), 1);
    clock.advance(1000);
    EXPECT_EQ(center.message(), QStringLiteral("Copied"));
    clock.advance(400);
    EXPECT_EQ(center.message(), std::nullopt);
    EXPECT_EQ(changes.count(), 2);
}

// Records what each scheduled task is bound to, without ever running it.
class RecordingScheduler final : public Scheduler
{
public:
    QList<QObject *> contexts;
    QList<QPointer<QObject>> watched;
    void schedule(qint64, QObject *context, std::function<void()>) override
    {
        contexts << context;
        watched << context;
    }
};

TEST(ToastCenterTest, TheHideTimerIsBoundToTheCenter)
{
    RecordingScheduler clock;
    {
        ToastCenter center(clock);
        center.show(QStringLiteral("Copied"));
        ASSERT_EQ(clock.contexts.size(), 1);
        EXPECT_EQ(clock.contexts[0], &center) << "the timer must die with the center, not outlive it";
    }
    EXPECT_TRUE(clock.watched[0].isNull());
}

TEST(ToastCenterTest, TheRealClockSkipsATaskWhoseContextIsGone)
{
    auto *context = new QObject;
    QObject survivor;
    bool contextTaskRan = false;
    bool survivorTaskRan = false;
    TimerScheduler::instance().schedule(0, context, [&contextTaskRan] { contextTaskRan = true; });
    TimerScheduler::instance().schedule(0, &survivor, [&survivorTaskRan] { survivorTaskRan = true; });
    delete context;
    // Timers of the same delay fire in order: once the second has run, the first had its turn.
    ASSERT_EVENTUALLY_TRUE(survivorTaskRan);
    EXPECT_FALSE(contextTaskRan);
}

TEST(ToastViewTest, ShowsACapsuleThirtyHighEvenForEmptyText)
{
    qputenv("QUILLO_REDUCE_MOTION", "1");
    ManualScheduler clock;
    ToastCenter center(clock);
    QWidget window;
    window.resize(400, 300);
    ToastView view(center, &window);
    EXPECT_FALSE(view.isVisibleTo(&window));
    center.show(QString());
    EXPECT_TRUE(view.isVisibleTo(&window));
    EXPECT_EQ(view.capsuleSize(), QSize(2 * ToastView::horizontalPadding, 30));
    center.show(QStringLiteral("Preset saved"));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return view.shownMessage() == std::optional<QString>(QStringLiteral("Preset saved")); }, 2000));
    EXPECT_GT(view.capsuleSize().width(), 2 * ToastView::horizontalPadding);
    clock.advance(1400);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !view.isVisibleTo(&window); }, 2000));
    qunsetenv("QUILLO_REDUCE_MOTION");
}

} // namespace
