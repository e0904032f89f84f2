// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "overlay/OverlayTestSupport.h"

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace quillo {
namespace {

using test::SessionFixture;
using test::testDisplay;
using Mode = OverlayModel::Mode;
using Outcome = OverlayOutcome;

// Lets the session's background loading run to its end.
void settle()
{
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
}

TEST(OverlaySessionTest, StartsKeyOnTheDisplayUnderThePointerAndHighlightsTheStatusItem)
{
    SessionFixture fixture({testDisplay(1, 0, 1440, 900), testDisplay(2, 1440, 1280, 720)});
    fixture.underMouse = fixture.displays[1];
    auto session = fixture.makeSession();
    session->start(Mode::window, true);
    // The stills were taken before any surface showed; each surface hears of its still once it is ready.
    EXPECT_EQ(fixture.log, QStringList({"prepare 1", "prepare 2", "orderFront 1", "orderFront 2", "makeKey 2",
                                        "fadeIn 1", "fadeIn 2", "still 2", "still 1", "highlight 1"}));
    EXPECT_EQ(session->model().mode(), Mode::window);
    EXPECT_TRUE(session->model().allInOne());
}

TEST(OverlaySessionTest, MakesItsSurfacesWhileTheFirstStillIsReadAndShowsEachStillOnce)
{
    for (const bool allowed : {true, false}) {
        SCOPED_TRACE(allowed ? "grabs run the work given them" : "no grab runs: the surfaces come after");
        SessionFixture fixture({testDisplay(1, 0, 1440, 900), testDisplay(2, 1440, 1280, 720)});
        fixture.grabber.allowed = allowed;
        OverlaySession::Environment env = fixture.environment();
        QList<qsizetype> grabsAtMake;
        env.makeSurface = [&, make = env.makeSurface](const DisplayInfo &display, OverlaySession &session) {
            grabsAtMake << fixture.grabber.areaRequests.size();
            return make(display, session);
        };
        OverlaySession session(env, true);
        session.start(Mode::area, false);
        EXPECT_EQ(grabsAtMake, allowed ? QList<qsizetype>({1, 1}) : QList<qsizetype>({0, 0}));
        EXPECT_EQ(fixture.log.count(QStringLiteral("prepare 1")), 1);
        EXPECT_EQ(fixture.log.count(QStringLiteral("still 1")), allowed ? 1 : 0);
        EXPECT_EQ(fixture.log.count(QStringLiteral("still 2")), allowed ? 1 : 0);
        EXPECT_EQ(fixture.log.count(QStringLiteral("orderFront 2")), 1);
    }
}

TEST(OverlaySessionTest, FinishesOnceAfterEverySurfaceIsClosed)
{
    SessionFixture fixture({testDisplay(1, 0, 1440, 900), testDisplay(2, 1440, 1280, 720)});
    auto session = fixture.makeSession();
    QList<int> outcomes;
    session->onFinish = [&](const Outcome &outcome) {
        outcomes << int(outcome.value.index());
        fixture.log << QStringLiteral("finish");
    };
    session->start(Mode::area, false);
    fixture.log.clear();
    session->finish(Outcome{Outcome::Fullscreen{fixture.displays[0]}});
    session->finish(Outcome::cancelled());
    EXPECT_EQ(outcomes, QList<int>({3}));
    EXPECT_EQ(fixture.log, QStringList({"close 1", "close 2", "highlight 0", "finish"}));
    settle();
    EXPECT_EQ(fixture.log.size(), 4) << "nothing loads after the finish";
}

TEST(OverlaySessionTest, ADisplayChangeEndsTheSelectionCancelled)
{
    SessionFixture fixture({testDisplay(1, 0, 1440, 900), testDisplay(2, 1440, 1280, 720)});
    auto session = fixture.makeSession();
    std::optional<Outcome> finished;
    session->onFinish = [&](const Outcome &outcome) { finished = outcome; };
    session->start(Mode::area, false);
    ASSERT_FALSE(finished);
    fixture.catalog.setDisplays({testDisplay(1, 0, 1440, 900)});
    ASSERT_TRUE(finished);
    EXPECT_TRUE(finished->isCancelled());
}

TEST(OverlaySessionTest, TakesStillsUnderThePointerFirstThenLoadsWindows)
{
    SessionFixture fixture({testDisplay(1, 0, 1440, 900), testDisplay(2, 1440, 1280, 720, 2)});
    fixture.underMouse = fixture.displays[1];
    fixture.windowList.records = {fixture.window(11, {100, 100, 400, 300}, "Front"),
                                  fixture.window(12, {50, 50, 800, 600}, "Back")};
    auto session = fixture.makeSession();
    session->start(Mode::area, false);
    EXPECT_EQ(fixture.grabber.areaRequests.size(), 2) << "both stills before the first frame";
    EXPECT_TRUE(fixture.log.contains("still 2"));
    EXPECT_TRUE(session->capturable().isEmpty()) << "the window list loads after the first frame";
    fixture.log.clear();
    settle();
    ASSERT_EQ(session->capturable().size(), 2);
    ASSERT_EQ(fixture.grabber.areaRequests.size(), 2);
    EXPECT_EQ(fixture.grabber.areaRequests[0].display, QStringLiteral("D2"));
    EXPECT_EQ(fixture.grabber.areaRequests[1].display, QStringLiteral("D1"));
    EXPECT_FALSE(fixture.grabber.optionRequests[0].showCursor);
    ASSERT_TRUE(session->still(2));
    EXPECT_EQ(session->still(2)->size(), QSize(2560, 1440));
    EXPECT_TRUE(fixture.log.contains("refresh 1"));

    EXPECT_EQ(session->windowAt({150, 150})->appName, QStringLiteral("Front"));
    EXPECT_EQ(session->windowAt({60, 60})->appName, QStringLiteral("Back"));
    EXPECT_FALSE(session->windowAt({850, 650})) << "the right and bottom edges lie outside";
    EXPECT_EQ(session->windowAt({849.5, 649.5})->appName, QStringLiteral("Back"));
}

TEST(OverlaySessionTest, AsksForEveryStillInOneRequest)
{
    SessionFixture fixture(
        {testDisplay(1, 0, 1440, 900), testDisplay(2, 1440, 1280, 720), testDisplay(3, 2720, 800, 600)});
    fixture.underMouse = fixture.displays[1];
    auto session = fixture.makeSession();
    session->start(Mode::area, false);
    EXPECT_EQ(fixture.grabber.displayBatches, QList<QStringList>{QStringList({"D2", "D1", "D3"})})
        << "one request, the display under the pointer first";
    for (const quint32 id : {1u, 2u, 3u}) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(session->still(id));
        EXPECT_EQ(fixture.log.count(QStringLiteral("still %1").arg(id)), 1);
    }
}

TEST(OverlaySessionTest, WithoutAWindowListTheSessionOffersNoWindows)
{
    SessionFixture fixture;
    fixture.listsWindows = false;
    fixture.windowList.records = {fixture.window(11, {100, 100, 400, 300}, "Front")};
    auto session = fixture.makeSession();
    session->start(Mode::window, true);
    EXPECT_FALSE(session->model().windowPicking());
    EXPECT_EQ(session->model().mode(), Mode::area) << "asked for window mode, it opens for an area";
    settle();
    EXPECT_TRUE(session->capturable().isEmpty());
    EXPECT_FALSE(session->windowAt({150, 150}));
    fixture.log.clear();
    session->setMode(Mode::window); // Space in the overlay
    EXPECT_EQ(session->model().mode(), Mode::area);
    EXPECT_FALSE(fixture.log.contains(QStringLiteral("reset 1"))) << "nothing changed, nothing redrawn";

    // Areas are captured as ever.
    std::optional<Outcome> outcome;
    session->onFinish = [&](const Outcome &o) { outcome = o; };
    session->model().setSelection(OverlayModel::Selection{1, QRectF(10, 20, 100, 50)});
    session->confirmSelection();
    ASSERT_TRUE(outcome);
    ASSERT_TRUE(std::holds_alternative<Outcome::Area>(outcome->value));
    EXPECT_EQ(std::get<Outcome::Area>(outcome->value).rect, QRectF(10, 20, 100, 50));
}

TEST(OverlaySessionTest, ConfirmSelectionNeedsAPointAndCropsTheStillOnlyWhenFrozen)
{
    const struct
    {
        const char *name;
        bool freeze;
        std::optional<QRectF> rect;
        bool finishes;
        bool frozen;
    } cases[] = {
        {"no selection", true, std::nullopt, false, false},
        {"0.6 points wide", true, QRectF(10, 10, 0.6, 50), false, false},
        {"frozen", true, QRectF(10.25, 20, 100, 50), true, true},
        {"live", false, QRectF(10, 20, 100, 50), true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SessionFixture fixture({testDisplay(1, 0, 1440, 900, 2)});
        auto session = fixture.makeSession(c.freeze);
        std::optional<Outcome> outcome;
        session->onFinish = [&](const Outcome &o) { outcome = o; };
        session->start(Mode::area, false);
        settle();
        if (c.rect)
            session->model().setSelection(OverlayModel::Selection{1, *c.rect});
        session->setDefaultIntent(OverlayIntent::of(OverlayIntent::Kind::copy));
        session->confirmSelection();
        ASSERT_EQ(outcome.has_value(), c.finishes);
        if (!c.finishes)
            continue;
        const auto &area = std::get<Outcome::Area>(outcome->value);
        EXPECT_EQ(area.rect, QRectF(c.rect->x() == 10.25 ? 10.5 : 10, 20, 100, 50)) << "on the pixel grid";
        EXPECT_EQ(area.intent, OverlayIntent::of(OverlayIntent::Kind::copy));
        EXPECT_EQ(area.frozen.has_value(), c.frozen);
        if (c.frozen) {
            EXPECT_EQ(area.frozen->size(), QSize(200, 100));
        }
        const std::optional<StoredArea> stored = fixture.prefs.overlay().previousArea();
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->rect, area.rect);
    }
}

TEST(OverlaySessionTest, TypedSizesStartFromTheDefaultAreaAndKeepTheRatio)
{
    const struct
    {
        const char *name;
        OverlayModel::AspectPreset preset;
        std::optional<double> width;
        std::optional<double> height;
        QRectF expected;
    } cases[] = {
        {"width only", OverlayModel::AspectPreset::free, 1000, std::nullopt, {440, 300, 1000, 300}},
        {"zero width", OverlayModel::AspectPreset::free, 0, std::nullopt, {520, 300, 1, 300}},
        {"wider than the display", OverlayModel::AspectPreset::free, 5000, std::nullopt, {0, 300, 1440, 300}},
        {"16:9, height ignored", OverlayModel::AspectPreset::sixteenNine, 320, 999, {520, 300, 320, 180}},
        {"16:9 from a height",
         OverlayModel::AspectPreset::sixteenNine,
         std::nullopt,
         90,
         {520, 300, 160, 90}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SessionFixture fixture;
        auto session = fixture.makeSession();
        session->start(Mode::window, true);
        session->setAspectPreset(c.preset);
        session->resizeSelection(c.width, c.height);
        ASSERT_TRUE(session->model().selection());
        EXPECT_EQ(session->model().selection()->rect, c.expected);
        EXPECT_EQ(session->model().mode(), Mode::area);
    }
}

TEST(OverlaySessionTest, AspectPresetReshapesTheSelectionAroundItsCentre)
{
    SessionFixture fixture;
    auto session = fixture.makeSession();
    session->start(Mode::area, false);
    session->setAspectPreset(OverlayModel::AspectPreset::square);
    EXPECT_FALSE(session->model().selection()) << "no selection: only the preset is stored";
    session->model().setSelection(OverlayModel::Selection{1, QRectF(100, 100, 400, 200)});
    session->setAspectPreset(OverlayModel::AspectPreset::square);
    EXPECT_EQ(session->model().selection()->rect, QRectF(100, 0, 400, 400));
    session->model().setSelection(OverlayModel::Selection{1, QRectF(0, 0, 1440, 300)});
    session->setAspectPreset(OverlayModel::AspectPreset::fourThree);
    EXPECT_EQ(session->model().selection()->rect, QRectF(120, 0, 1200, 900))
        << "capped at the display's height";
}

TEST(OverlaySessionTest, PickedWindowsLeaveFrontToBackWithTheShadowFlipped)
{
    SessionFixture fixture;
    fixture.windowList.records = {fixture.window(11, {100, 100, 400, 300}, "Front"),
                                  fixture.window(12, {50, 50, 800, 600}, "Back"),
                                  fixture.window(13, {900, 50, 300, 300}, "Side")};
    auto session = fixture.makeSession();
    std::optional<Outcome> outcome;
    session->onFinish = [&](const Outcome &o) { outcome = o; };
    session->start(Mode::window, false);
    settle();
    const QList<CapturableWindow> windows = session->capturable();
    session->togglePick(windows[1]);
    session->togglePick(windows[2]);
    session->togglePick(windows[0]);
    session->togglePick(windows[2]);
    EXPECT_TRUE(fixture.log.contains("hint 1"));
    session->capturePickedWindows(true);
    ASSERT_TRUE(outcome);
    const auto &picked = std::get<Outcome::Windows>(outcome->value);
    ASSERT_EQ(picked.windows.size(), 2);
    EXPECT_EQ(picked.windows[0].appName, QStringLiteral("Front"));
    EXPECT_EQ(picked.windows[1].appName, QStringLiteral("Back"));
    EXPECT_FALSE(picked.shadow) << "the shadow setting is on and Alt was held";
}

TEST(OverlaySessionTest, ModeChangeResetsOnlyOnARealChange)
{
    SessionFixture fixture;
    auto session = fixture.makeSession();
    session->start(Mode::area, false);
    session->model().setSelection(OverlayModel::Selection{1, QRectF(1, 1, 50, 50)});
    fixture.log.clear();
    session->setMode(Mode::area);
    EXPECT_TRUE(fixture.log.isEmpty());
    session->setMode(Mode::window);
    EXPECT_EQ(fixture.log, QStringList({"reset 1", "refresh 1"}));
    EXPECT_FALSE(session->model().selection());
}

TEST(OverlaySessionTest, CornerRadiiAreMeasuredOnceAndDefaultTo12)
{
    SessionFixture fixture;
    fixture.windowList.records = {fixture.window(11, {100, 100, 400, 300}, "Front")};
    fixture.grabber.windows.insert(
        WindowHandle(11), {test::windowImage({400, 300}, Qt::red, 10), "D1", QRect(100, 100, 400, 300)});
    auto session = fixture.makeSession();
    session->start(Mode::window, false);
    const CapturableWindow unknown{WindowHandle(99), QRectF(0, 0, 100, 100), "Gone", "", {}};
    EXPECT_EQ(session->cornerRadius(unknown), OverlaySession::defaultCornerRadius);
    settle();
    EXPECT_EQ(session->cornerRadius(unknown), OverlaySession::defaultCornerRadius) << "unmeasurable";
    EXPECT_EQ(session->cornerRadius(session->capturable().value(0)), 10);
    EXPECT_TRUE(fixture.log.contains("radius11 1"));
}

} // namespace
} // namespace quillo
