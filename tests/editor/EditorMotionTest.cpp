// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// How the editor's chrome moves: which spring each change uses, where a piece comes in from and goes out
// to, and how Reduce Motion turns moves into fades. Time runs on a manual animation clock.
#include "annotation/EditorDocument.h"
#include "editor/CropBar.h"
#include "editor/EditorRootView.h"
#include "editor/EditorStyleCommands.h"
#include "editor/EditorToolbar.h"
#include "editor/FakeEditorHost.h"
#include "editor/InkPopover.h"
#include "support/ManualAnimationClock.h"
#include "support/ReduceMotionScope.h"
#include "ui/ColorWell.h"
#include "ui/HUDBackground.h"
#include "ui/Motion.h"
#include "ui/SlidingPill.h"
#include "ui/SpringAnimation.h"
#include "ui/Theme.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QGraphicsOpacityEffect>
#include <QLabel>

#include <functional>

using namespace quillo;
using namespace quillo::test;

namespace {

const Spring small{0.16, 0.85};
const Spring large{0.28, 0.86};

std::optional<Spring> springOf(QObject *target, const char *property)
{
    if (!target)
        return std::nullopt;
    if (auto *spring = qobject_cast<SpringAnimation *>(Motion::runningAnimation(target, property)))
        return spring->spring();
    return std::nullopt;
}

// The opacity a view is drawn with: 1 without an effect.
qreal opacityOf(const QWidget *view)
{
    const auto *effect = qobject_cast<QGraphicsOpacityEffect *>(view->graphicsEffect());
    return effect ? effect->opacity() : 1.0;
}

QList<QLabel *> ghosts(const QWidget *stage)
{
    return stage->findChildren<QLabel *>(QStringLiteral("motionGhost"), Qt::FindDirectChildrenOnly);
}

// The cases below reach into the fixture, so it is open to them.
class EditorMotionTest : public ::testing::Test, public EditorCommandsFixture
{
public:
    EditorMotionTest() : EditorCommandsFixture(QSize(2880, 1800))
    {
        auto *panel = new QLabel(QStringLiteral("Background"));
        panel->setAutoFillBackground(true);
        root.setBackgroundPanel(panel);
        root.resize(1240, 800);
        root.show();
        clock.settle();
    }

    EditorDocument &doc() { return host.document(); }
    EditorToolbar &toolbar() { return *root.toolbar(); }

    ManualAnimationClock clock;
    // Owned by the root view, as the window's scroll view will be.
    EditorRootView root{host, commands, preferences.editor, new QWidget};
};

// One change of the chrome: what comes in (from where), what goes out (to where), and with which spring.
struct MotionCase
{
    const char *name;
    std::function<void(EditorMotionTest &)> before;
    std::function<void(EditorMotionTest &)> change;
    Spring spring;
    // The piece that comes in, its own offset at the start (before Reduce Motion), or none.
    std::function<QWidget *(EditorMotionTest &)> entering;
    QPoint enteringFrom;
    // The piece that goes out (read before the change), the stage its snapshot moves on, and the way.
    std::function<QWidget *(EditorMotionTest &)> leaving;
    std::function<QWidget *(EditorMotionTest &)> stage;
    QPoint leavingTo;
};

class EditorMotionTable : public EditorMotionTest, public ::testing::WithParamInterface<std::tuple<int, bool>>
{
public:
    static const std::vector<MotionCase> &cases();
};

const std::vector<MotionCase> &EditorMotionTable::cases()
{
    using T = EditorMotionTest;
    const auto canvasArea = [](T &t) { return t.root.canvasArea(); };
    const auto hint = [](T &t) -> QWidget * { return t.root.hint(); };
    const auto cropBar = [](T &t) -> QWidget * { return t.root.cropBar(); };
    const auto panel = [](T &t) { return t.root.backgroundPanel(); };
    const auto style = [](T &t) { return t.toolbar().styleControl(); };
    const auto toolbar = [](T &t) -> QWidget * { return &t.toolbar(); };
    const auto rootView = [](T &t) -> QWidget * { return &t.root; };
    const int slide = EditorRootView::panelWidth + 1;
    static const std::vector<MotionCase> list = {
        {"a tool change swaps the hint",
         {},
         [](T &t) { t.commands.selectTool(Tool::pencil); },
         small,
         hint,
         {},
         hint,
         canvasArea,
         {}},
        {"a crop brings the bar up over the leaving hint",
         {},
         [](T &t) { t.host.beginCrop(); },
         large,
         cropBar,
         {0, 8},
         hint,
         canvasArea,
         {}},
        {"ending a crop drops the bar and brings the hint back",
         [](T &t) { t.host.beginCrop(); },
         [](T &t) { t.host.cancelCrop(); },
         large,
         hint,
         {},
         cropBar,
         canvasArea,
         {0, 8}},
        {"the background panel slides in from the trailing edge",
         {},
         [](T &t) { t.commands.toggleBackgroundPanel(); },
         large,
         panel,
         {slide, 0},
         {},
         {},
         {}},
        {"the background panel slides out to the trailing edge",
         [](T &t) { t.commands.toggleBackgroundPanel(); },
         [](T &t) { t.commands.toggleBackgroundPanel(); },
         large,
         {},
         {},
         panel,
         rootView,
         {slide, 0}},
        {"another tool's style control fades in over the old one",
         [](T &t) { t.commands.selectTool(Tool::arrow); },
         [](T &t) { t.commands.selectTool(Tool::text); },
         small,
         style,
         {},
         style,
         toolbar,
         {}},
    };
    return list;
}

TEST_P(EditorMotionTable, StartsWhereItComesFromAndEndsAtRest)
{
    const MotionCase &c = cases().at(std::get<0>(GetParam()));
    const bool reduce = std::get<1>(GetParam());
    SCOPED_TRACE(c.name);
    const ReduceMotionScope scope(reduce);
    if (c.before)
        c.before(*this);
    clock.settle();

    QWidget *leaving = c.leaving ? c.leaving(*this) : nullptr;
    QWidget *stage = c.stage ? c.stage(*this) : nullptr;
    const QRect leavingFrom = leaving ? QRect(leaving->mapTo(stage, QPoint()), leaving->size()) : QRect();
    c.change(*this);
    const Spring expected = reduce ? Motion::quickSpring() : c.spring;

    QPointer<QWidget> entering = c.entering ? c.entering(*this) : nullptr;
    std::optional<QPoint> enteringRest;
    if (c.entering) {
        ASSERT_TRUE(entering);
        EXPECT_EQ(opacityOf(entering), 0.0) << "it fades in from nothing";
        EXPECT_EQ(springOf(entering->graphicsEffect(), "opacity"), expected);
        const QAbstractAnimation *move = Motion::runningAnimation(entering, "pos");
        if (c.enteringFrom.isNull() || reduce) {
            EXPECT_EQ(move, nullptr) << "a fade only";
        } else {
            ASSERT_NE(move, nullptr);
            EXPECT_EQ(springOf(entering, "pos"), expected);
            enteringRest = static_cast<const QPropertyAnimation *>(move)->endValue().toPoint();
            EXPECT_EQ(entering->pos() - *enteringRest, c.enteringFrom);
        }
    }
    QPointer<QLabel> ghost;
    if (c.leaving) {
        for (QLabel *candidate : ghosts(stage)) {
            if (candidate->geometry() == leavingFrom)
                ghost = candidate;
        }
        ASSERT_TRUE(ghost) << "a snapshot starts where the piece stood";
        EXPECT_EQ(opacityOf(ghost), 1.0);
        EXPECT_EQ(springOf(ghost->graphicsEffect(), "opacity"), expected);
        const auto *move = static_cast<const QPropertyAnimation *>(Motion::runningAnimation(ghost, "pos"));
        if (c.leavingTo.isNull() || reduce) {
            EXPECT_EQ(move, nullptr) << "a fade only";
        } else {
            ASSERT_NE(move, nullptr);
            EXPECT_EQ(springOf(ghost, "pos"), expected);
            EXPECT_EQ(move->endValue().toPoint(), leavingFrom.topLeft() + c.leavingTo);
        }
    }

    // For review: the pieces a few frames in.
    clock.advance(80);
    QDir().mkpath(QStringLiteral(QUILLO_SCREENSHOT_DIR));
    root.grab().save(QStringLiteral(QUILLO_SCREENSHOT_DIR "/editor-motion-case%1%2.png")
                         .arg(std::get<0>(GetParam()))
                         .arg(reduce ? "-reduced" : ""));

    clock.settle();
    if (entering) {
        EXPECT_EQ(entering->graphicsEffect(), nullptr) << "drawn directly once in";
        if (enteringRest) {
            EXPECT_EQ(entering->pos(), *enteringRest);
        }
        EXPECT_TRUE(entering->isVisible());
    }
    EXPECT_TRUE(ghost.isNull()) << "the snapshot is gone";
    if (stage) {
        EXPECT_TRUE(ghosts(stage).isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(EditorChrome, EditorMotionTable,
                         ::testing::Combine(::testing::Range(0, int(EditorMotionTable::cases().size())),
                                            ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<int, bool>> &info) {
                             return QStringLiteral("case%1%2")
                                 .arg(std::get<0>(info.param))
                                 .arg(std::get<1>(info.param) ? "ReduceMotion" : "")
                                 .toStdString();
                         });

TEST_F(EditorMotionTest, StateChangesAtOnceWhileThePiecesMove)
{
    const ReduceMotionScope scope(false);
    const int wide = root.canvasArea()->width();
    commands.toggleBackgroundPanel();
    QCoreApplication::processEvents();
    EXPECT_EQ(root.canvasArea()->width(), wide - EditorRootView::panelWidth - 1)
        << "the canvas makes room before the panel is in";
    commands.toggleBackgroundPanel();
    QCoreApplication::processEvents();
    EXPECT_FALSE(root.backgroundPanel()->isVisible());
    EXPECT_EQ(root.canvasArea()->width(), wide);

    host.beginCrop();
    EXPECT_FALSE(root.hint()->isVisible());
    ASSERT_TRUE(root.cropBar());
    host.cancelCrop();
    QCoreApplication::processEvents();
    EXPECT_FALSE(root.cropBar()) << "the bar is gone; only its snapshot moves";
    EXPECT_TRUE(root.hint()->isVisible());
    clock.settle();
}

TEST_F(EditorMotionTest, NewTitleOfTheSameControlDoesNotMove)
{
    const ReduceMotionScope scope(false);
    commands.selectTool(Tool::arrow);
    clock.settle();
    commands.setArrowStyle(ArrowStyle::curved);
    ASSERT_TRUE(toolbar().styleControl());
    EXPECT_EQ(toolbar().styleControl()->graphicsEffect(), nullptr);
    EXPECT_TRUE(ghosts(&toolbar()).isEmpty());
}

TEST_F(EditorMotionTest, SwitchTintsFollowTheirState)
{
    struct Case
    {
        const char *name;
        bool duringCrop;
        std::function<ActiveIconButton *(EditorMotionTest &)> button;
        std::function<void(EditorMotionTest &)> change;
        // None: the tint changes at once.
        std::optional<Spring> spring;
    };
    const Case cases[] = {
        {"snap", true, [](EditorMotionTest &t) { return t.root.cropBar()->snapButton(); },
         [](EditorMotionTest &t) { t.host.setCropSnap(!t.host.cropSnap()); }, small},
        {"background", true,
         [](EditorMotionTest &t) { return t.toolbar().commandButton(EditorToolbar::Command::background); },
         [](EditorMotionTest &t) { t.commands.toggleBackgroundPanel(); }, large},
        {"crop", true,
         [](EditorMotionTest &t) { return t.toolbar().commandButton(EditorToolbar::Command::crop); },
         [](EditorMotionTest &t) { t.host.cancelCrop(); }, std::nullopt},
        {"the tool taken or left", false,
         [](EditorMotionTest &t) { return t.toolbar().toolButton(Tool::pencil); },
         [](EditorMotionTest &t) {
             t.commands.selectTool(t.doc().tool() == Tool::pencil ? Tool::ellipse : Tool::pencil);
         },
         large},
    };
    for (const bool reduce : {false, true}) {
        const ReduceMotionScope scope(reduce);
        for (const Case &c : cases) {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(reduce);
            if (c.duringCrop)
                host.beginCrop();
            else
                host.cancelCrop();
            clock.settle();
            ActiveIconButton *button = c.button(*this);
            const bool was = button->isActive();
            c.change(*this);
            EXPECT_EQ(button->isActive(), !was) << "the state is new at once";
            if (c.spring) {
                EXPECT_EQ(springOf(button, "activeProgress"), reduce ? Motion::quickSpring() : *c.spring);
                EXPECT_EQ(button->activeProgress(), was ? 1.0 : 0.0);
            } else {
                EXPECT_EQ(Motion::runningAnimation(button, "activeProgress"), nullptr);
            }
            clock.settle();
            EXPECT_EQ(button->activeProgress(), was ? 0.0 : 1.0);
        }
    }
}

TEST_F(EditorMotionTest, TheInkSwatchFollowsTheToolsColourSlot)
{
    for (const bool reduce : {false, true}) {
        SCOPED_TRACE(reduce);
        const ReduceMotionScope scope(reduce);
        doc().setHighlighterColor(0xA3F97A);
        commands.selectTool(Tool::rect);
        clock.settle();
        EXPECT_EQ(toolbar().shownInk(), Theme::colorFromHex(doc().ink()));
        commands.selectTool(Tool::highlighter);
        EXPECT_EQ(springOf(&toolbar(), "inkProgress"), reduce ? Motion::quickSpring() : large);
        EXPECT_EQ(toolbar().shownInk(), Theme::colorFromHex(doc().ink())) << "it starts from the ink";
        clock.settle();
        EXPECT_EQ(toolbar().shownInk(), Theme::colorFromHex(0xA3F97A));
        commands.setColor(0xFFE45C);
        EXPECT_EQ(Motion::runningAnimation(&toolbar(), "inkProgress"), nullptr) << "a pick shows at once";
        EXPECT_EQ(toolbar().shownInk(), Theme::colorFromHex(0xFFE45C));
    }
}

TEST_F(EditorMotionTest, ThePillSlidesToTheNewTool)
{
    for (const bool reduce : {false, true}) {
        SCOPED_TRACE(reduce);
        const ReduceMotionScope scope(reduce);
        const Tool next = doc().tool() == Tool::ellipse ? Tool::pencil : Tool::ellipse;
        commands.selectTool(next);
        EXPECT_EQ(springOf(const_cast<SlidingPill *>(toolbar().pill()), "geometry"),
                  reduce ? Motion::quickSpring() : large);
        clock.settle();
        EXPECT_EQ(toolbar().pill()->geometry(), toolbar().toolButton(next)->geometry());
    }
}

TEST_F(EditorMotionTest, InkRingsMoveToTheNewColour)
{
    InkPopover popover(host, commands, preferences.editor);
    const auto well = [&popover](quint32 hex) {
        for (ColorWell *w : popover.slotWells())
            if (w->hex() == hex)
                return w;
        return static_cast<ColorWell *>(nullptr);
    };
    for (const bool reduce : {false, true}) {
        SCOPED_TRACE(reduce);
        const ReduceMotionScope scope(reduce);
        const quint32 from = doc().ink();
        const quint32 to = from == 0x2F9BFF ? 0x8B5CF6 : 0x2F9BFF;
        ColorWell *old = well(from);
        ColorWell *next = well(to);
        ASSERT_TRUE(old && next);
        next->click();
        EXPECT_EQ(well(to), next) << "the same wells stay, so their rings can move";
        EXPECT_EQ(springOf(next, "ringWidth"), reduce ? Motion::quickSpring() : small);
        EXPECT_EQ(springOf(old, "ringWidth"), reduce ? Motion::quickSpring() : small);
        clock.settle();
        EXPECT_EQ(next->ringWidth(), ColorWell::selectedRingWidth);
        EXPECT_EQ(old->ringWidth(), 0.0);
    }
}

} // namespace
