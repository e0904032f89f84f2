// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "overlay/AllInOneBarController.h"
#include "overlay/AllInOneBarView.h"
#include "overlay/CaptureOffer.h"
#include "overlay/OverlayTestSupport.h"
#include "overlay/SizeField.h"
#include "ui/HUDBackground.h"
#include "ui/HUDWindow.h"
#include "ui/ModeTile.h"
#include "ui/StyledButton.h"

#include "support/FakeRecordingService.h"
#include "support/ShellDoubles.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace quillo {
namespace {

using test::SessionFixture;
using AspectPreset = OverlayModel::AspectPreset;
using Kind = OverlayIntent::Kind;

TEST(AllInOneBarTest, TypedSizesAreOneCLocaleNumberAndNothingElse)
{
    const struct
    {
        const char *text;
        std::optional<double> size;
    } cases[] = {
        {"800", 800},        {"800.5", 800.5}, {"+640", 640},     {"1e3", 1000},       {"0", 0},
        {"-5", -5},          {"-0", 0},        {"inf", INFINITY}, {"-inf", -INFINITY}, {"Infinity", INFINITY},
        {"1e999", INFINITY}, {" 800", {}},     {"800 ", {}},      {"800px", {}},       {"1,000", {}},
        {"800,5", {}},       {"", {}},         {"abc", {}},       {"NaN", {}},         {"nan", {}},
        {"+-5", {}},         {"0x20", {}},     {"- 5", {}},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(AllInOneState::parseSize(QString::fromUtf8(row.text)), row.size);
    }
}

struct BarFixture : SessionFixture
{
    BarFixture() : controller(prefs.overlay(), windowSystem)
    {
        session = makeSession();
        session->start(OverlayModel::Mode::area, true);
    }

    void show()
    {
        controller.show(
            displays[0], *session, [this](CaptureMode mode) { modes << mode; },
            [this](OverlayIntent intent) { tools << intent; });
    }
    AllInOneBarView &view() { return *static_cast<AllInOneBarView *>(controller.panel()->contentWidget()); }
    QList<bool> activeTiles()
    {
        QList<bool> active;
        for (const ModeTile *tile : view().tiles())
            active << tile->isActive();
        return active;
    }
    QSizeF selectionSize() const { return session->model().selection()->rect.size(); }

    AllInOneBarController controller;
    std::unique_ptr<OverlaySession> session;
    QList<CaptureMode> modes;
    QList<OverlayIntent> tools;
};

TEST(AllInOneBarTest, AppliesTypedSizesToTheSelectionAndShowsWhatWasApplied)
{
    const struct
    {
        const char *name;
        const char *width;
        const char *height;
        bool locked;
        AspectPreset preset;
        QSizeF size;
    } cases[] = {
        {"nothing typed makes the default selection", "", "", false, AspectPreset::free, {400, 300}},
        {"free width, height not a number keeps it", "800", "tall", false, AspectPreset::free, {800, 300}},
        {"both sides", "800", "500", false, AspectPreset::free, {800, 500}},
        {"wider than the display", "5000", "", false, AspectPreset::free, {1440, 300}},
        {"a square from a height alone", "", "300", true, AspectPreset::square, {300, 300}},
        {"a preset sets the height", "800", "100", false, AspectPreset::sixteenNine, {800, 450}},
        {"units are not a number", "800px", "", false, AspectPreset::free, {400, 300}},
        {"a negative side is the smallest", "-5", "", false, AspectPreset::free, {1, 300}},
        {"an infinite side is the display's", "inf", "-inf", false, AspectPreset::free, {1440, 1}},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        BarFixture bar;
        bar.session->model().setAspectLocked(row.locked);
        bar.session->model().setAspectPreset(row.preset);
        bar.show();
        AllInOneState &state = bar.controller.state();
        EXPECT_EQ(state.width(), QString());
        QTest::keyClicks(bar.view().widthField(), QString::fromUtf8(row.width));
        QTest::keyClicks(bar.view().heightField(), QString::fromUtf8(row.height));
        QTest::keyClick(bar.view().widthField(), Qt::Key_Return);
        ASSERT_TRUE(bar.session->model().selection());
        EXPECT_EQ(bar.selectionSize(), row.size);
        EXPECT_EQ(state.width(), QString::number(row.size.width()));
        EXPECT_EQ(bar.view().heightField()->text(), QString::number(row.size.height()));
    }
}

TEST(AllInOneBarTest, TheModelWinsOverTextNotYetApplied)
{
    BarFixture bar;
    bar.show();
    QTest::keyClicks(bar.view().widthField(), QStringLiteral("123"));
    bar.session->model().setSelection(OverlayModel::Selection{1, QRectF(10, 10, 300.5, 199.4)});
    bar.session->refreshViews();
    EXPECT_EQ(bar.view().widthField()->text(), QStringLiteral("301")) << "halves round away from zero";
    EXPECT_EQ(bar.view().heightField()->text(), QStringLiteral("199"));
}

// A field keeps the keyboard after Return: a correction typed next replaces the size applied, in either
// field and however the display clamped it (it was appended before: 400 then 800 read as 400800).
TEST(AllInOneBarTest, ACorrectionTypedAfterReturnReplacesTheAppliedSize)
{
    const struct
    {
        const char *name;
        bool heightField;
        const char *first;
        const char *correction;
        QSizeF size;
    } cases[] = {
        {"a wider width", false, "400", "800", {800, 300}},
        {"a taller height", true, "200", "500", {400, 500}},
        {"a width the display clamped", false, "5000", "640", {640, 300}},
        {"a shorter height", true, "700", "60", {400, 60}},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        BarFixture bar;
        bar.show();
        SizeField *field = row.heightField ? bar.view().heightField() : bar.view().widthField();
        QTest::keyClicks(field, QString::fromUtf8(row.first));
        QTest::keyClick(field, Qt::Key_Return);
        QTest::keyClicks(field, QString::fromUtf8(row.correction));
        QTest::keyClick(field, Qt::Key_Return);
        ASSERT_TRUE(bar.session->model().selection());
        EXPECT_EQ(bar.selectionSize(), row.size);
        EXPECT_EQ(field->text(), QString::number(row.heightField ? row.size.height() : row.size.width()));
    }
}

TEST(AllInOneBarTest, CustomPresetKeepsTheSelectionsShapeAndEveryChoiceIsRemembered)
{
    BarFixture bar;
    bar.show();
    AllInOneState &state = bar.controller.state();
    state.setPreset(AspectPreset::custom);
    EXPECT_EQ(bar.session->model().customRatio(), 1.0) << "no selection: the ratio stays";
    EXPECT_EQ(bar.prefs.overlay().lastAspectPreset(), QStringLiteral("Custom…"));

    bar.session->model().setSelection(OverlayModel::Selection{1, QRectF(100, 100, 300, 200)});
    state.setPreset(AspectPreset::free);
    state.setPreset(AspectPreset::custom);
    EXPECT_EQ(bar.session->model().customRatio(), 1.5);
    EXPECT_EQ(bar.selectionSize(), QSizeF(300, 200));
    EXPECT_EQ(bar.store.stringValue(u"lastAspect"), QStringLiteral("Custom…"));

    // Choosing the preset that is already shown still writes it.
    bar.store.remove(u"lastAspect");
    state.setPreset(AspectPreset::custom);
    EXPECT_EQ(bar.store.stringValue(u"lastAspect"), QStringLiteral("Custom…"));
    state.setPreset(AspectPreset::sixteenNine);
    EXPECT_EQ(bar.store.stringValue(u"lastAspect"), QStringLiteral("16:9"));
    EXPECT_EQ(bar.session->model().aspectPreset(), AspectPreset::sixteenNine);
}

TEST(AllInOneBarTest, LockFollowsTheModelBothWays)
{
    BarFixture bar;
    bar.show();
    AllInOneState &state = bar.controller.state();
    QSignalSpy lockedSpy(&state, &AllInOneState::lockedChanged);
    bar.view().lockButton()->click();
    EXPECT_TRUE(bar.session->model().aspectLocked());
    EXPECT_TRUE(state.locked());
    EXPECT_EQ(bar.view().lockButton()->symbol(), QStringLiteral("lock.fill"));
    bar.session->refreshViews();
    EXPECT_EQ(lockedSpy.size(), 1) << "syncing the same lock again is no change";
}

TEST(AllInOneBarTest, ModesAndToolsMoveTheHighlightAndCallBack)
{
    BarFixture bar;
    bar.session->model().setMode(OverlayModel::Mode::window);
    bar.show();
    AllInOneState &state = bar.controller.state();
    using Tiles = QList<bool>;
    EXPECT_EQ(bar.activeTiles(), Tiles({false, true, false, false, false, false, false, false}));

    bar.view().tiles()[5]->click(); // OCR
    EXPECT_EQ(state.armed(), OverlayIntent::of(Kind::ocr));
    EXPECT_EQ(state.mode(), CaptureMode::area);
    EXPECT_EQ(bar.activeTiles(), Tiles({false, false, false, false, false, true, false, false}));
    EXPECT_EQ(bar.tools, QList<OverlayIntent>({OverlayIntent::of(Kind::ocr)}));

    bar.session->setDefaultIntent(OverlayIntent::of(Kind::ocr));
    bar.view().tiles()[1]->click(); // Window
    EXPECT_EQ(state.armed(), OverlayIntent::of(Kind::standard));
    EXPECT_EQ(bar.session->defaultIntent(), OverlayIntent::of(Kind::standard));
    EXPECT_EQ(bar.activeTiles(), Tiles({false, true, false, false, false, false, false, false}));
    EXPECT_EQ(bar.modes, QList<CaptureMode>({CaptureMode::window}));

    bar.view().tiles()[7]->click(); // GIF
    EXPECT_EQ(bar.activeTiles(), Tiles({false, false, false, false, false, false, false, true}));
    EXPECT_EQ(bar.tools.last(), OverlayIntent::record(true));
    EXPECT_TRUE(bar.view().tiles()[6]->toolTip().startsWith(QStringLiteral("Record:")));
    EXPECT_EQ(bar.view().tiles()[0]->toolTip(), QString()) << "mode tiles carry no help";

    bar.view().tiles()[3]->click(); // Timer
    EXPECT_EQ(bar.modes.last(), CaptureMode::timer);
    EXPECT_EQ(bar.activeTiles(), Tiles({false, false, false, true, false, false, false, false}));
}

TEST(AllInOneBarTest, WithoutAWindowListTheWindowTileIsDisabledAndTheOthersWork)
{
    SessionFixture fixture;
    fixture.listsWindows = false;
    auto session = fixture.makeSession();
    session->start(OverlayModel::Mode::window, true);
    AllInOneBarController controller(fixture.prefs.overlay(), fixture.windowSystem);
    QList<CaptureMode> modes;
    controller.show(fixture.displays[0], *session, [&](CaptureMode mode) { modes << mode; }, {});
    const auto &tiles = static_cast<AllInOneBarView *>(controller.panel()->contentWidget())->tiles();
    EXPECT_EQ(controller.state().mode(), CaptureMode::area);
    for (int i : {0, 2, 3})
        EXPECT_TRUE(tiles[i]->isEnabled()) << "area, fullscreen and timer";
    EXPECT_FALSE(tiles[1]->isEnabled()) << "window";

    tiles[1]->click();
    controller.state().chooseMode(CaptureMode::window); // as a key would
    EXPECT_TRUE(modes.isEmpty());
    EXPECT_EQ(controller.state().mode(), CaptureMode::area);
    tiles[2]->click(); // Fullscreen
    EXPECT_EQ(modes, QList<CaptureMode>{CaptureMode::fullscreen});
}

TEST(AllInOneBarTest, ANewBarStartsFromItsSessionWithNoToolArmed)
{
    BarFixture bar;
    bar.show();
    bar.view().tiles()[4]->click(); // Scrolling
    bar.controller.dismiss();
    EXPECT_FALSE(bar.controller.panel());
    EXPECT_FALSE(bar.session->onModelChange) << "the dismissed bar no longer follows the session";
    bar.controller.dismiss();

    SessionFixture other;
    auto next = other.makeSession();
    next->start(OverlayModel::Mode::window, true);
    next->model().setSelection(OverlayModel::Selection{1, QRectF(0, 0, 640, 480)});
    next->model().setAspectLocked(true);
    next->model().setAspectPreset(AspectPreset::fourThree);
    bar.controller.show(other.displays[0], *next, {}, {});
    const AllInOneState &state = bar.controller.state();
    EXPECT_EQ(state.armed(), OverlayIntent::of(Kind::standard));
    EXPECT_EQ(state.mode(), CaptureMode::window);
    EXPECT_EQ(state.width(), QStringLiteral("640"));
    EXPECT_EQ(state.height(), QStringLiteral("480"));
    EXPECT_TRUE(state.locked());
    EXPECT_EQ(state.preset(), AspectPreset::fourThree);

    // Esc ends the session cancelled; actions after it is gone only move the highlight.
    std::optional<OverlayOutcome> outcome;
    next->onFinish = [&](const OverlayOutcome &o) { outcome = o; };
    QTest::keyClick(bar.controller.panel()->contentWidget(), Qt::Key_Escape);
    ASSERT_TRUE(outcome);
    EXPECT_TRUE(outcome->isCancelled());
    next.reset();
    bar.controller.state().chooseMode(CaptureMode::area);
    bar.controller.state().applySize();
    EXPECT_EQ(bar.controller.state().mode(), CaptureMode::area);
}

TEST(AllInOneBarTest, SitsCentredAboveTheBottomOfTheWholeDisplay)
{
    const DisplayInfo display = test::testDisplay(2, 1440, 1280, 720);
    const QMargins room = AllInOneBarView::shadowRoom();
    EXPECT_EQ(AllInOneBarController::panelFrame(display, QSize(700, 100).grownBy(room)),
              QRect(1730, 596, 700, 100).marginsAdded(room));
}

// What a user sees: the two capsules 10 points apart on one centre line, the bar centred on the display
// and its capsules 44 points above the display's bottom; only the capsules take clicks.
TEST(AllInOneBarTest, CapsulesSitByTheirVisibleEdges)
{
    const struct
    {
        const char *name;
        DisplayInfo display;
    } cases[] = {
        {"scale 1", test::testDisplay(1, 0, 1440, 900)},
        {"scale 2, right of another", test::testDisplay(2, 1440, 1280, 720, 2)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SessionFixture fixture({c.display});
        auto session = fixture.makeSession();
        session->start(OverlayModel::Mode::area, true);
        AllInOneBarController controller(fixture.prefs.overlay(), fixture.windowSystem);
        controller.show(c.display, *session, {}, {});
        HUDWindow *panel = controller.panel();
        ASSERT_TRUE(panel);
        const QRect frame = AllInOneBarController::panelFrame(c.display, panel->size());
        EXPECT_TRUE(c.display.frame.contains(frame));
        const auto capsules =
            panel->contentWidget()->findChildren<HUDBackground *>(Qt::FindDirectChildrenOnly);
        ASSERT_EQ(capsules.size(), 2);
        QRectF shown[2];
        for (int i = 0; i < 2; ++i)
            shown[i] = QRectF(capsules[i]->geometry().translated(frame.topLeft()));
        EXPECT_DOUBLE_EQ(shown[1].left() - shown[0].right(), 10) << "spacing";
        EXPECT_DOUBLE_EQ(shown[0].center().y(), shown[1].center().y()) << "one centre line";
        EXPECT_DOUBLE_EQ(std::max(shown[0].bottom(), shown[1].bottom()), c.display.frame.bottom() - 44);
        EXPECT_NEAR((shown[0].left() + shown[1].right()) / 2, c.display.frame.center().x(), 0.5);

        const auto taken = [&](const QRectF &capsule) {
            return panel->mask().contains(capsule.center().toPoint() - frame.topLeft());
        };
        EXPECT_TRUE(QTest::qWaitFor([&] { return taken(shown[0]) && taken(shown[1]); }, 2000));
        const QRegion taking = panel->mask();
        const QPointF gap((shown[0].right() + shown[1].left()) / 2, shown[0].center().y());
        EXPECT_FALSE(taking.contains(gap.toPoint() - frame.topLeft()));
        EXPECT_FALSE(taking.contains(QPoint(shown[0].left() - 8, shown[0].center().y()) - frame.topLeft()))
            << "the padding";
        controller.dismiss();
    }
}

TEST(AllInOneBarTest, ToolTilesOfferOnlyWhatTheSessionOffers)
{
    SessionFixture fixture;
    test::FakeRecordingService recording;
    test::FakeScrollingService scrolling;
    test::FakeTextService text;
    test::FakeEditorService editor;
    test::FakeAskClaudeService askClaude;
    recording.setAvailable(false);
    text.setAvailable(false);
    const CaptureOffer offer({.capturer = fixture.capturer,
                              .recording = recording,
                              .scrolling = scrolling,
                              .text = text,
                              .editor = editor,
                              .askClaude = askClaude,
                              .overlay = true});
    OverlaySession::Environment environment = fixture.environment();
    environment.offer = &offer;
    OverlaySession session(environment, false);
    session.start(OverlayModel::Mode::area, true);
    AllInOneBarController controller(fixture.prefs.overlay(), fixture.windowSystem);
    QList<OverlayIntent> tools;
    controller.show(fixture.displays[0], session, {}, [&](OverlayIntent tool) { tools << tool; });
    const auto &tiles = static_cast<AllInOneBarView *>(controller.panel()->contentWidget())->tiles();
    ASSERT_EQ(tiles.size(), 8);
    const QList<bool> expected{true, true, true, true, true, false, false, false};
    QList<bool> enabled;
    for (const ModeTile *tile : tiles)
        enabled << tile->isEnabled();
    EXPECT_EQ(enabled, expected)
        << "scrolling stays; OCR needs the text service, Record and GIF the recorder";

    tiles[6]->click(); // Record
    tiles[4]->click(); // Scrolling
    EXPECT_EQ(tools, QList<OverlayIntent>{OverlayIntent::of(Kind::scrolling)});
}

} // namespace
} // namespace quillo
