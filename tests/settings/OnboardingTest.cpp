// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Onboarding: its steps and navigation, the resume point, closing and finishing, the after-capture choice and
// the permission cards.
#include "settings/AfterCaptureStep.h"
#include "settings/GrantedCheck.h"
#include "settings/OnboardingModel.h"
#include "settings/OnboardingView.h"
#include "settings/OnboardingWindowController.h"
#include "settings/PermissionCard.h"
#include "settings/PermissionsStep.h"
#include "settings/SettingsFixture.h"
#include "settings/SettingsText.h"
#include "settings/SettingsWindows.h"
#include "settings/ShortcutStep.h"
#include "settings/SystemShortcutsStep.h"
#include "support/FakeOnboardingShell.h"
#include "ui/KitButton.h"
#include "ui/StyledButton.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>

using namespace quillo;
using namespace quillo::test;

namespace {

using Step = OnboardingStep;
using Permission = OnboardingShell::Permission;

class OnboardingTest : public SettingsFixture
{
protected:
    void SetUp() override { qputenv("QUILLO_REDUCE_MOTION", "1"); }
    void TearDown() override { qunsetenv("QUILLO_REDUCE_MOTION"); }

    std::optional<qint64> resumeStep() const
    {
        if (!store->contains(OnboardingModel::resumeStepKey))
            return std::nullopt;
        return store->integerValue(OnboardingModel::resumeStepKey);
    }

    FakeOnboardingShell onboarding;
};

TEST_F(OnboardingTest, TheSystemShortcutsStepAppearsOnlyWhenTheDesktopsKeysAreInTheWay)
{
    const QList<Step> four{Step::welcome, Step::permissions, Step::shortcut, Step::afterCapture};
    const QList<Step> five{Step::welcome, Step::permissions, Step::systemShortcuts, Step::shortcut,
                           Step::afterCapture};
    struct Case
    {
        bool conflict;
        bool competitor;
        QList<Step> steps;
    };
    for (const Case &c : {Case{false, false, four}, Case{true, false, five}, Case{false, true, five},
                          Case{true, true, five}}) {
        SCOPED_TRACE(testing::Message() << "conflict " << c.conflict << ", competitor " << c.competitor);
        EXPECT_EQ(OnboardingModel::makeSteps(c.conflict, c.competitor), c.steps);
    }
}

TEST_F(OnboardingTest, EveryMoveStoresTheResumePointAndCreatingStoresNothing)
{
    OnboardingModel model(*store, OnboardingModel::makeSteps(false, false));
    EXPECT_EQ(resumeStep(), std::nullopt);
    QSignalSpy changes(&model, &OnboardingModel::stepChanged);
    model.next();
    EXPECT_EQ(model.step(), Step::permissions);
    EXPECT_EQ(resumeStep(), 1);
    model.next();
    EXPECT_EQ(model.step(), Step::shortcut) << "no system-shortcuts step in a list without it";
    EXPECT_EQ(resumeStep(), 3);
    model.back();
    EXPECT_EQ(resumeStep(), 1);
    EXPECT_EQ(changes.count(), 3);

    store->remove(OnboardingModel::resumeStepKey);
    model.setStep(Step::permissions);
    EXPECT_EQ(changes.count(), 3) << "the same step is no change";
    EXPECT_EQ(resumeStep(), 1) << "but it is stored again";
}

struct NavigationCase
{
    Step step;
    bool back;
    const char *primary;
    bool enabled;
};

TEST_F(OnboardingTest, BackAndThePrimaryButtonOnEveryStep)
{
    onboarding.conflict = true;
    OnboardingModel model(*store, OnboardingModel::makeSteps(true, false));
    int finishes = 0;
    OnboardingView view(model, onboarding, prefs->capture(), QStringLiteral("~/Pictures/Screenshots"),
                        [&] { ++finishes; });
    view.show();
    view.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    const NavigationCase cases[] = {
        {Step::welcome, false, "Get started", true},         {Step::permissions, true, "Continue", true},
        {Step::systemShortcuts, true, "Continue", true},     {Step::shortcut, true, "Continue", true},
        {Step::afterCapture, true, "Start capturing", true},
    };
    for (const NavigationCase &c : cases) {
        SCOPED_TRACE(int(c.step));
        ASSERT_EQ(model.step(), c.step);
        EXPECT_EQ(view.backButton()->isVisible(), c.back);
        EXPECT_EQ(view.primaryButton()->text(), QString::fromUtf8(c.primary));
        EXPECT_EQ(view.primaryButton()->isEnabled(), c.enabled);
        QTest::keyClick(&view, Qt::Key_Return);
    }
    EXPECT_EQ(model.step(), Step::afterCapture);
    EXPECT_EQ(finishes, 1) << "the primary button on the last step finishes";

    QTest::mouseClick(view.backButton(), Qt::LeftButton);
    EXPECT_EQ(model.step(), Step::shortcut);
}

TEST_F(OnboardingTest, ContinueWaitsForBothPermissionsAndReturnDoesNothingMeanwhile)
{
    onboarding.granted[0] = false;
    onboarding.granted[1] = false;
    OnboardingModel model(*store, OnboardingModel::makeSteps(false, false));
    OnboardingView view(model, onboarding, prefs->capture(), QString(), [] {});
    view.show();
    view.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    model.setStep(Step::permissions);
    EXPECT_FALSE(view.primaryButton()->isEnabled());
    QTest::keyClick(&view, Qt::Key_Return);
    EXPECT_EQ(model.step(), Step::permissions);
    onboarding.setGranted(Permission::screenRecording, true);
    EXPECT_FALSE(view.primaryButton()->isEnabled());
    onboarding.setGranted(Permission::accessibility, true);
    EXPECT_TRUE(view.primaryButton()->isEnabled()) << "enabled by the grants alone";
    QTest::keyClick(&view, Qt::Key_Return);
    EXPECT_EQ(model.step(), Step::shortcut);
}

TEST_F(OnboardingTest, AStepDroppedFromTheListWhileShownLeadsToTheSecondStep)
{
    OnboardingModel model(*store, OnboardingModel::makeSteps(true, false));
    OnboardingView view(model, onboarding, prefs->capture(), QString(), [] {});
    view.show();
    model.setStep(Step::systemShortcuts);
    model.setSteps(OnboardingModel::makeSteps(false, false));
    EXPECT_EQ(model.index(), -1) << "no capsule is highlighted";
    EXPECT_FALSE(view.backButton()->isVisible());
    EXPECT_EQ(view.primaryButton()->text(), QStringLiteral("Continue"));
    QTest::mouseClick(view.primaryButton(), Qt::LeftButton);
    EXPECT_EQ(model.step(), Step::permissions);
}

class OnboardingWindowTest : public OnboardingTest
{
protected:
    SettingsWindows &windows()
    {
        if (!m_windows) {
            auto settingsShell = std::make_unique<FakeSettingsShell>();
            m_settingsShell = settingsShell.get();
            auto onboardingShell = std::make_unique<FakeOnboardingShell>();
            m_onboardingShell = onboardingShell.get();
            m_windows = std::make_unique<SettingsWindows>(SettingsWindows::Dependencies{
                *prefs, *store, scheduler, std::move(settingsShell), std::move(onboardingShell)});
        }
        return *m_windows;
    }
    OnboardingWindowController *window() { return windows().onboardingWindow(); }

    std::unique_ptr<SettingsWindows> m_windows;
    FakeSettingsShell *m_settingsShell = nullptr;
    FakeOnboardingShell *m_onboardingShell = nullptr;
};

TEST_F(OnboardingWindowTest, ClosingBeforeScreenRecordingIsGrantedKeepsTheWindowAndItsStep)
{
    windows();
    m_onboardingShell->granted[0] = false;
    ASSERT_TRUE(windows().showOnboarding(std::nullopt));
    ASSERT_NE(window(), nullptr);
    EXPECT_EQ(window()->model().step(), Step::welcome);
    EXPECT_TRUE(m_settingsShell->open.contains(window()));
    window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
    QTest::keyClick(window()->view(), Qt::Key_Return);
    OnboardingWindowController *first = window();
    first->close();
    QApplication::processEvents();
    EXPECT_EQ(m_onboardingShell->finished, 0);
    EXPECT_EQ(resumeStep(), 1);
    EXPECT_FALSE(m_settingsShell->open.contains(first));

    windows().showOnboarding(std::nullopt);
    EXPECT_EQ(window(), first);
    EXPECT_EQ(window()->model().step(), Step::permissions);
    EXPECT_TRUE(window()->isVisible());

    // Asked for a step, it moves there even while open.
    windows().showOnboarding(Step::afterCapture);
    EXPECT_EQ(window()->model().step(), Step::afterCapture);
}

TEST_F(OnboardingWindowTest, ClosingWithScreenRecordingFinishesUnlessTheApplicationQuits)
{
    windows().showOnboarding(Step::shortcut);
    m_onboardingShell->terminating = true;
    window()->close();
    EXPECT_EQ(m_onboardingShell->finished, 0) << "quitting never finishes onboarding";

    m_onboardingShell->terminating = false;
    windows().showOnboarding(std::nullopt);
    window()->close();
    EXPECT_EQ(m_onboardingShell->finished, 1);
    EXPECT_EQ(window(), nullptr) << "released once finished";
    QApplication::processEvents();

    // A later showing starts a new run at welcome.
    windows().showOnboarding(std::nullopt);
    ASSERT_NE(window(), nullptr);
    EXPECT_EQ(window()->model().step(), Step::welcome);
}

TEST_F(OnboardingWindowTest, TheLastStepsPrimaryButtonFinishes)
{
    windows().showOnboarding(Step::afterCapture);
    QTest::mouseClick(window()->view()->primaryButton(), Qt::LeftButton);
    EXPECT_EQ(m_onboardingShell->finished, 1);
    EXPECT_EQ(window(), nullptr);
}

struct ChoiceCase
{
    const char *name;
    bool quickAccess, annotate, copy, save; // before
    AfterCaptureStep::Choice choice;
    bool wantQuickAccess, wantAnnotate, wantCopy, wantSave;
};

TEST_F(OnboardingTest, TheAfterCaptureChoiceWritesTheSettingsOfItsRow)
{
    using C = AfterCaptureStep;
    const ChoiceCase cases[] = {
        {"quick access", false, true, false, false, C::showQuickAccess, true, false, true, true},
        {"silently turns copying back on", true, false, false, true, C::saveAndCopy, false, false, true,
         true},
        {"editor keeps saving and copying", false, false, true, true, C::openEditor, false, true, true, true},
        {"editor leaves copy off as it was", true, false, false, true, C::openEditor, false, true, false,
         true},
    };
    for (const ChoiceCase &c : cases) {
        SCOPED_TRACE(c.name);
        CapturePreferences &capture = prefs->capture();
        capture.setAfterShowQuickAccess(c.quickAccess);
        capture.setAfterAnnotate(c.annotate);
        capture.setAfterCopy(c.copy);
        capture.setAfterSave(c.save);
        AfterCaptureStep step(capture, QStringLiteral("~/Pictures/Screenshots"));
        step.show();
        QTest::mouseClick(step.rows().at(c.choice), Qt::LeftButton);
        EXPECT_EQ(capture.afterShowQuickAccess(), c.wantQuickAccess);
        EXPECT_EQ(capture.afterAnnotate(), c.wantAnnotate);
        EXPECT_EQ(capture.afterCopy(), c.wantCopy);
        EXPECT_EQ(capture.afterSave(), c.wantSave);
        EXPECT_EQ(step.selection(), c.choice);
        for (int row = 0; row < 3; ++row)
            EXPECT_EQ(step.rows().at(row)->isChecked(), row == c.choice) << "row " << row;
    }
    const QJsonObject stored = file();
    EXPECT_EQ(stored.value(QStringLiteral("afterQA")), QJsonValue(false));
    EXPECT_EQ(stored.value(QStringLiteral("afterAnnotate")), QJsonValue(true));
}

TEST_F(OnboardingTest, TheAfterCaptureChoiceFollowsTheSettings)
{
    AfterCaptureStep step(prefs->capture(), QString());
    EXPECT_EQ(step.selection(), AfterCaptureStep::showQuickAccess) << "the defaults";
    prefs->capture().setAfterShowQuickAccess(false);
    prefs->capture().setAfterAnnotate(true);
    EXPECT_EQ(step.selection(), AfterCaptureStep::openEditor);
    EXPECT_TRUE(step.rows().at(AfterCaptureStep::openEditor)->isChecked());
    prefs->capture().setAfterAnnotate(false);
    EXPECT_TRUE(step.rows().at(AfterCaptureStep::saveAndCopy)->isChecked());

    // The choice already shown writes the same values again: nothing changes.
    prefs->capture().setAfterCopy(true);
    prefs->capture().setAfterSave(true);
    const QJsonObject before = file();
    QTest::mouseClick(step.rows().at(AfterCaptureStep::saveAndCopy), Qt::LeftButton);
    EXPECT_EQ(changedKeys(before, file()), QStringList());
}

TEST_F(OnboardingTest, APermissionCardShowsTheActionOfItsState)
{
    struct Case
    {
        bool granted;
        bool pending;
        PermissionCard::Trailing trailing;
    };
    const Case cases[] = {{false, false, PermissionCard::Trailing::grant},
                          {false, true, PermissionCard::Trailing::pending},
                          {true, false, PermissionCard::Trailing::granted},
                          {true, true, PermissionCard::Trailing::granted}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "granted " << c.granted << ", pending " << c.pending);
        PermissionCard card(QStringLiteral("accessibility"), QStringLiteral("Accessibility"),
                            QStringLiteral("x"), false);
        card.setState(c.granted, c.pending);
        card.show();
        EXPECT_EQ(card.trailing(), c.trailing);
        EXPECT_EQ(card.grantButton()->isVisible(), c.trailing == PermissionCard::Trailing::grant);
        EXPECT_EQ(card.openSettingsButton()->isVisible(), c.trailing == PermissionCard::Trailing::pending);
        EXPECT_EQ(card.check() != nullptr, c.trailing == PermissionCard::Trailing::granted);
        if (card.check()) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return card.check()->progress() == 1.0; }, 2000))
                << "the tick draws itself";
        }
    }
}

TEST_F(OnboardingTest, ThePermissionsStepRequestsAndHelpsWhileARequestHasNotLedToAGrant)
{
    onboarding.granted[0] = false;
    PermissionsStep step(onboarding);
    step.show();
    EXPECT_FALSE(step.troubleshooting()->isVisible());
    EXPECT_EQ(step.accessibilityCard()->trailing(), PermissionCard::Trailing::granted);
    QTest::mouseClick(step.screenRecordingCard()->grantButton(), Qt::LeftButton);
    EXPECT_EQ(onboarding.requests, QList<Permission>{Permission::screenRecording});
    EXPECT_EQ(step.screenRecordingCard()->trailing(), PermissionCard::Trailing::pending);
    EXPECT_TRUE(step.troubleshooting()->isVisible());
    QTest::mouseClick(step.screenRecordingCard()->openSettingsButton(), Qt::LeftButton);
    EXPECT_EQ(onboarding.settingsOpened, QList<Permission>{Permission::screenRecording});

    // The grant seen by the polling: the check, and no more help, although the request stays recorded.
    onboarding.setGranted(Permission::screenRecording, true);
    EXPECT_EQ(step.screenRecordingCard()->trailing(), PermissionCard::Trailing::granted);
    EXPECT_FALSE(step.troubleshooting()->isVisible());
}

TEST_F(OnboardingTest, ASessionThatCannotGrantScreenRecordingSaysWhyInPlaceOfGrant)
{
    onboarding.granted[0] = false;
    onboarding.unavailable[0] = QStringLiteral("This desktop session offers no screenshot portal.");
    PermissionsStep step(onboarding);
    step.show();
    EXPECT_TRUE(step.unavailableReason()->isVisible());
    EXPECT_EQ(step.unavailableReason()->text(), onboarding.unavailable[0]);
    EXPECT_FALSE(step.screenRecordingCard()->grantButton()->isEnabled());
    QTest::mouseClick(step.screenRecordingCard()->grantButton(), Qt::LeftButton);
    EXPECT_TRUE(onboarding.requests.isEmpty());
    EXPECT_FALSE(step.troubleshooting()->isVisible());

    // The portal came (a restart after installing it): the reason goes, Grant works.
    onboarding.unavailable[0].clear();
    onboarding.setGranted(Permission::screenRecording, false);
    EXPECT_FALSE(step.unavailableReason()->isVisible());
    QTest::mouseClick(step.screenRecordingCard()->grantButton(), Qt::LeftButton);
    EXPECT_EQ(onboarding.requests, QList<Permission>{Permission::screenRecording});
}

TEST_F(OnboardingTest, TheSystemShortcutsStepFollowsTheConflict)
{
    onboarding.conflict = true;
    onboarding.competitor = true;
    SystemShortcutsStep step(onboarding);
    step.show();
    EXPECT_TRUE(step.instructions()->isVisible());
    EXPECT_FALSE(step.shortcutsOff()->isVisible());
    EXPECT_TRUE(step.competitorWarning()->isVisible());
    EXPECT_EQ(step.competitorWarningText()->text(),
              QStringLiteral("shotgrabber is running — its shortcuts will also conflict."))
        << "the program found is named";
    onboarding.setConflict(false);
    EXPECT_FALSE(step.instructions()->isVisible());
    EXPECT_TRUE(step.shortcutsOff()->isVisible()) << "the desktop's keys are off, the warning stays";
    EXPECT_TRUE(step.competitorWarning()->isVisible());
    onboarding.competitor = false;
    step.refreshState();
    EXPECT_FALSE(step.competitorWarning()->isVisible());
}

TEST_F(OnboardingTest, ThePresetsBindTheAllInOneShortcutAndTheRecordersMessageStays)
{
    ShortcutStep step(onboarding);
    step.show();
    EXPECT_EQ(step.message(), std::nullopt);
    onboarding.recorderMessage(QStringLiteral("Add a modifier"));
    EXPECT_EQ(step.message(), QStringLiteral("Add a modifier"));
    ASSERT_EQ(step.presetButtons().size(), 3);
    QTest::mouseClick(step.presetButtons().at(2), Qt::LeftButton);
    const KeyChord expected{Qt::Key_S, Qt::AltModifier | Qt::ControlModifier | Qt::ShiftModifier};
    ASSERT_EQ(onboarding.allInOne.size(), 1);
    EXPECT_TRUE(onboarding.allInOne.first() == expected);
    EXPECT_EQ(step.message(), QStringLiteral("Add a modifier")) << "a preset leaves the message";
}

// A desktop where keys are bound to commands and nothing scrolls other programs: onboarding shows the command
// to bind instead of keys that would look bound, and no card that promises Scrolling Capture.
TEST_F(OnboardingTest, StepsSayWhatThisDesktopNeeds)
{
    onboarding.allInOneCommandLine = QStringLiteral("/usr/local/bin/quillo --capture allinone");
    onboarding.scrollingReason = QStringLiteral("Scrolling Capture isn't available here.");
    ShortcutStep shortcut(onboarding);
    shortcut.show();
    EXPECT_EQ(shortcut.recorder(), nullptr);
    EXPECT_TRUE(shortcut.presetButtons().isEmpty());
    ASSERT_NE(shortcut.command(), nullptr);
    EXPECT_EQ(shortcut.command()->text().remove(QChar(0x200B)), onboarding.allInOneCommandLine);
    auto *copy = shortcut.findChild<StyledButton *>(QStringLiteral("copyCommand"));
    ASSERT_NE(copy, nullptr);
    QTest::mouseClick(copy, Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), onboarding.allInOneCommandLine);

    PermissionsStep permissions(onboarding);
    permissions.show();
    EXPECT_FALSE(permissions.accessibilityCard()->isVisible());
    EXPECT_TRUE(permissions.unavailableReason()->isVisible());
    EXPECT_EQ(permissions.unavailableReason()->text(), onboarding.scrollingReason);
}

} // namespace
