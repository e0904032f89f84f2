// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "overlay/OverlayView.h"
#include "overlay/CaptureOffer.h"
#include "overlay/OverlaySurfaceFactory.h"
#include "overlay/OverlayTestSupport.h"
#include "overlay/OverlayWindow.h"
#include "overlay/OverlayWindowPool.h"
#include "platform/PlainWindowSystem.h"
#include "ui/Motion.h"
#include "ui/Theme.h"

#include "support/FakeRecordingService.h"
#include "support/ShellDoubles.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QPainter>

#include <gtest/gtest.h>

namespace quillo {
namespace {

using test::SessionFixture;
using test::testDisplay;
using Mode = OverlayModel::Mode;
using Outcome = OverlayOutcome;

// A session whose surfaces are the real overlay windows, over fake displays and windows.
struct ViewFixture : SessionFixture
{
    // offer: what the build offers; null: everything.
    explicit ViewFixture(QList<DisplayInfo> shown = {testDisplay(1, 0, 1440, 900)}, bool freeze = true,
                         const CaptureOffer *offer = nullptr)
        : SessionFixture(std::move(shown)),
          factory(prefs, touch, nullptr, plainWindows, PlatformCapabilities{})
    {
        windowList.records = {window(11, {100, 100, 400, 300}, "Front"),
                              window(12, {450, 350, 600, 400}, "Back")};
        OverlaySession::Environment env = environment(false);
        env.makeSurface = factory;
        env.offer = offer;
        session = std::make_unique<OverlaySession>(env, freeze);
        session->onFinish = [this](const Outcome &o) { outcome = o; };
    }
    ~ViewFixture()
    {
        // The session releases its windows on the next turn of the loop; let it happen before the
        // application goes (a release still queued at exit would run while Qt tears its event queues down).
        session.reset();
        QCoreApplication::processEvents();
    }

    void start(Mode mode = Mode::area,
               OverlayIntent intent = OverlayIntent::of(OverlayIntent::Kind::standard))
    {
        session->setDefaultIntent(intent);
        session->start(mode, false);
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents();
        // From here on the views' motion runs on the test's clock, well after anything the real one began.
        for (OverlayView *each : session->views()) {
            each->setClock([this] { return clock; });
            each->advanceFrame();
        }
    }

    OverlayView &view(int index = 0) const { return *session->views().at(index); }

    void drag(QPointF from, QPointF to, Qt::KeyboardModifiers modifiers = {})
    {
        view().pointerMoved(from, 1);
        view().pressed(from, modifiers, 2, 1);
        view().dragged((from + to) / 2, modifiers);
        view().dragged(to, modifiers);
        view().released(to, modifiers, 1);
    }
    void click(QPointF at, Qt::KeyboardModifiers modifiers = {})
    {
        view().pointerMoved(at, 1);
        view().pressed(at, modifiers, 2, 1);
        view().released(at, modifiers, 1);
    }

    PlainWindowSystem plainWindows;
    OverlaySurfaceFactory factory;
    double clock = 1e6;
    std::unique_ptr<OverlaySession> session;
    std::optional<Outcome> outcome;
};

TEST(OverlayViewTest, ADragStaysAdjustableInAStandardSessionAndReturnCapturesIt)
{
    ViewFixture f;
    f.start();
    f.drag({100, 100}, {300, 200});
    ASSERT_FALSE(f.outcome);
    OverlayView &view = f.view();
    EXPECT_EQ(f.session->model().selection()->rect, QRectF(100, 100, 200, 100));
    EXPECT_TRUE(view.touchSelection());
    EXPECT_TRUE(view.handlesShown());
    ASSERT_TRUE(view.actionBar());
    EXPECT_TRUE(view.actionBar()->isVisibleTo(&view));
    ASSERT_TRUE(view.hint());
    EXPECT_FALSE(view.hint()->isVisibleTo(&view)) << "the action bar replaces the hint";
    EXPECT_EQ(view.labelText(), QStringLiteral("200 × 100"));
    EXPECT_FALSE(view.loupeOrigin()) << "no loupe over an adjustable selection";

    EXPECT_TRUE(view.keyPressed(Qt::Key_Return, QStringLiteral("\r"), {}));
    ASSERT_TRUE(f.outcome);
    const auto &area = std::get<Outcome::Area>(f.outcome->value);
    EXPECT_EQ(area.rect, QRectF(100, 100, 200, 100));
    ASSERT_TRUE(area.frozen);
    EXPECT_EQ(area.frozen->size(), QSize(200, 100));
    EXPECT_EQ(area.frozen->pixel(0, 0) & 0xffffff, 0x0a64c8u);
}

TEST(OverlayViewTest, ReleaseCapturesAtOnceForOtherIntentsAndActionBarPicksTheIntent)
{
    ViewFixture ocr;
    ocr.start(Mode::area, OverlayIntent::of(OverlayIntent::Kind::ocr));
    ocr.drag({100, 100}, {300, 200});
    ASSERT_TRUE(ocr.outcome);
    EXPECT_EQ(std::get<Outcome::Area>(ocr.outcome->value).intent,
              OverlayIntent::of(OverlayIntent::Kind::ocr));

    // A real click on the bar's button: the session finishes (and the bar goes) inside the click.
    ViewFixture standard;
    standard.start();
    standard.drag({100, 100}, {300, 200});
    ASSERT_TRUE(standard.view().actionBar());
    QAbstractButton *annotate = nullptr;
    for (QAbstractButton *button : standard.view().actionBar()->findChildren<QAbstractButton *>()) {
        if (button->text() == QStringLiteral("Annotate"))
            annotate = button;
    }
    ASSERT_TRUE(annotate);
    annotate->click();
    ASSERT_TRUE(standard.outcome);
    EXPECT_EQ(std::get<Outcome::Area>(standard.outcome->value).intent,
              OverlayIntent::of(OverlayIntent::Kind::annotate));
    QCoreApplication::processEvents();
}

// A drag taken for touch input keeps the selection adjustable under a bar; in a session started for another
// action the bar offers that action and Cancel, and its button confirms the selection for that action.
TEST(OverlayViewTest, ATouchSelectionsBarOffersTheSessionsOwnAction)
{
    using Kind = OverlayIntent::Kind;
    const std::pair<OverlayIntent, const char *> cases[] = {
        {OverlayIntent::record(false), "Record"},
        {OverlayIntent::record(true), "Record GIF"},
        {OverlayIntent::of(Kind::askClaude), "Ask Claude"},
        {OverlayIntent::of(Kind::ocr), "Capture Text"},
    };
    for (const auto &[intent, title] : cases) {
        SCOPED_TRACE(title);
        ViewFixture f;
        f.prefs.overlay().setTouchControls(TouchControls::always);
        f.start(Mode::area, intent);
        f.drag({100, 100}, {300, 200});
        ASSERT_FALSE(f.outcome);
        ASSERT_TRUE(f.view().actionBar());
        EXPECT_EQ(f.view().actionBar()->buttonTexts(), QStringList({QString::fromUtf8(title), "Cancel"}));
        QAbstractButton *action = f.view().actionBar()->findChildren<QAbstractButton *>().value(0);
        ASSERT_TRUE(action);
        action->click();
        ASSERT_TRUE(f.outcome);
        const auto &area = std::get<Outcome::Area>(f.outcome->value);
        EXPECT_EQ(area.intent, intent);
        EXPECT_EQ(area.rect, QRectF(100, 100, 200, 100));
        QCoreApplication::processEvents();
    }
}

TEST(OverlayViewTest, TheActionBarOffersAnnotateOnlyWithTheEditorAndAskClaudeOnlyWithItsService)
{
    test::FakeRecordingService recording;
    test::FakeScrollingService scrolling;
    test::FakeTextService text;
    test::FakeEditorService editor;
    test::FakeAskClaudeService askClaude;
    editor.setAvailable(false);
    askClaude.setAvailable(false);
    SessionFixture windows;
    const CaptureOffer offer({.capturer = windows.capturer,
                              .recording = recording,
                              .scrolling = scrolling,
                              .text = text,
                              .editor = editor,
                              .askClaude = askClaude,
                              .overlay = true});
    ViewFixture withoutEditor({testDisplay(1, 0, 1440, 900)}, true, &offer);
    withoutEditor.start();
    withoutEditor.drag({100, 100}, {300, 200});
    ASSERT_TRUE(withoutEditor.view().actionBar());
    QStringList disabled;
    QAbstractButton *annotate = nullptr;
    for (QAbstractButton *button : withoutEditor.view().actionBar()->findChildren<QAbstractButton *>()) {
        if (!button->isEnabled())
            disabled << button->text();
        if (button->text() == QStringLiteral("Annotate"))
            annotate = button;
    }
    EXPECT_EQ(disabled, QStringList({"Annotate", "Ask Claude"})) << "Capture, Copy and Esc stay";
    ASSERT_TRUE(annotate);
    annotate->click();
    EXPECT_FALSE(withoutEditor.outcome) << "a disabled action does nothing";
}

TEST(OverlayViewTest, AClickCapturesTheWindowUnderItWithAltInvertingTheShadow)
{
    struct Case
    {
        const char *name;
        QPointF at;
        Qt::KeyboardModifiers modifiers;
        std::optional<QString> app;
        bool shadow;
    };
    const Case cases[] = {
        {"front window", {200, 200}, {}, QStringLiteral("Front"), true},
        {"back window with Alt", {1000, 700}, Qt::AltModifier, QStringLiteral("Back"), false},
        {"a 2-point drag is a click", {201, 201}, {}, QStringLiteral("Front"), true},
        {"desktop", {1300, 50}, {}, std::nullopt, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ViewFixture f;
        f.start();
        if (QString(c.name).startsWith(QStringLiteral("a 2-point")))
            f.drag({200, 200}, c.at);
        else
            f.click(c.at, c.modifiers);
        ASSERT_EQ(f.outcome.has_value(), c.app.has_value());
        if (!c.app) {
            EXPECT_FALSE(f.session->model().selection());
            continue;
        }
        const auto &window = std::get<Outcome::Window>(f.outcome->value);
        EXPECT_EQ(window.window.appName, *c.app);
        EXPECT_EQ(window.shadow, c.shadow);
    }
}

TEST(OverlayViewTest, WindowModeHighlightsPicksAndCapturesFrontToBack)
{
    ViewFixture f;
    f.start(Mode::window);
    OverlayView &view = f.view();
    view.pointerMoved({150, 150}, 1);
    EXPECT_EQ(view.highlightRect(), QRectF(100, 100, 400, 300));
    ASSERT_TRUE(view.appChip());
    EXPECT_EQ(view.appChip()->appText(), QStringLiteral("Front"));
    EXPECT_EQ(f.session->model().hoveredWindow()->appName, QStringLiteral("Front"));

    view.pointerMoved({1000, 700}, 1);
    EXPECT_EQ(view.highlightRect(), QRectF(450, 350, 600, 400));
    view.pressed({1000, 700}, Qt::ControlModifier, 2, 1);
    view.pointerMoved({150, 150}, 1);
    view.pressed({150, 150}, Qt::ShiftModifier, 2, 1);
    ASSERT_FALSE(f.outcome);
    ASSERT_EQ(f.session->model().pickedWindows().size(), 2);
    ASSERT_TRUE(view.hint());
    EXPECT_EQ(view.hint()->fields().picked, 2);

    view.keyPressed(Qt::Key_Return, QStringLiteral("\r"), Qt::AltModifier);
    ASSERT_TRUE(f.outcome);
    const auto &windows = std::get<Outcome::Windows>(f.outcome->value);
    EXPECT_EQ(windows.windows.size(), 2);
    EXPECT_FALSE(windows.shadow) << "Alt inverts the shadow setting";
}

TEST(OverlayViewTest, ModifiersReshapeADragWithoutMovingAndKeysNudgeOrCancel)
{
    ViewFixture f;
    f.start(Mode::area, OverlayIntent::of(OverlayIntent::Kind::standard));
    OverlayView &view = f.view();
    view.pointerMoved({500, 400}, 1);
    view.pressed({500, 400}, {}, 2, 1);
    view.dragged({540, 430}, {});
    EXPECT_EQ(f.session->model().selection()->rect, QRectF(500, 400, 40, 30));
    view.modifiersChanged(Qt::AltModifier);
    EXPECT_EQ(f.session->model().selection()->rect, QRectF(460, 370, 80, 60));
    view.modifiersChanged({});
    EXPECT_EQ(f.session->model().selection()->rect, QRectF(500, 400, 40, 30));
    view.released({540, 430}, {}, 1);

    view.keyPressed(Qt::Key_Right, {}, {});
    EXPECT_EQ(f.session->model().selection()->rect, QRectF(501, 400, 40, 30));
    view.keyPressed(Qt::Key_Up, {}, Qt::ShiftModifier);
    EXPECT_EQ(f.session->model().selection()->rect, QRectF(501, 390, 40, 30));
    EXPECT_FALSE(view.keyPressed(Qt::Key_C, QStringLiteral("c"), {})) << "no loupe: the key goes on";
    EXPECT_FALSE(view.keyPressed(Qt::Key_X, QStringLiteral("x"), {}));

    view.keyPressed(Qt::Key_Escape, {}, {});
    ASSERT_TRUE(f.outcome);
    EXPECT_TRUE(f.outcome->isCancelled());
    view.keyPressed(Qt::Key_Space, {}, {});
    EXPECT_EQ(f.session->model().mode(), Mode::area) << "nothing happens after the finish";
}

// Shift pressed part-way through a resize keeps the shape of the selection at the press (2:1 here), not
// the one the drag has made so far (4:1).
TEST(OverlayViewTest, ShiftDuringAResizeKeepsTheRatioAtThePress)
{
    ViewFixture f;
    f.start(Mode::area, OverlayIntent::of(OverlayIntent::Kind::standard));
    f.drag({100, 100}, {300, 200});
    OverlayView &view = f.view();
    view.pointerMoved({300, 200}, 1);
    view.pressed({300, 200}, {}, 2, 1);
    view.dragged({500, 200}, {});
    ASSERT_EQ(f.session->model().selection()->rect, QRectF(100, 100, 400, 100));
    view.modifiersChanged(Qt::ShiftModifier);
    EXPECT_EQ(f.session->model().selection()->rect, QRectF(100, 100, 400, 200));
    view.dragged({500, 210}, Qt::ShiftModifier);
    EXPECT_EQ(f.session->model().selection()->rect, QRectF(100, 100, 400, 200));
    view.released({500, 210}, Qt::ShiftModifier, 1);
}

TEST(OverlayViewTest, PointerMovesRepaintOnlyWhatMovesAndTheLoupeCopiesItsColour)
{
    ViewFixture f;
    f.start();
    OverlayView &view = f.view();
    view.pointerMoved({400, 400}, 1);
    ASSERT_TRUE(view.loupeOrigin());
    EXPECT_EQ(*view.loupeOrigin(), QPointF(420, 420));
    EXPECT_EQ(view.labelText(), QStringLiteral("400, 400"));
    view.pointerMoved({410, 405}, 1);
    const QRect dirty = view.lastDirty().boundingRect();
    EXPECT_FALSE(view.lastDirty().isEmpty());
    qint64 area = 0;
    for (const QRect &rect : view.lastDirty())
        area += qint64(rect.width()) * rect.height();
    EXPECT_LT(area, 1440 * 900 / 10) << "crosshair, loupe and label only";
    EXPECT_TRUE(dirty.contains(QPoint(0, 405)) && dirty.contains(QPoint(410, 0))) << "the crosshair lines";
    view.pointerMoved({410, 405}, 1);
    EXPECT_TRUE(view.lastDirty().isEmpty()) << "nothing moved, nothing repainted";

    ASSERT_TRUE(view.keyPressed(Qt::Key_C, QStringLiteral("c"), {}));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("#0A64C8"));
    EXPECT_EQ(view.loupe().plateText(), QStringLiteral("Copied"));
}

TEST(OverlayViewTest, CrosshairAndLoupeFollowTheSettingsAndTheSuperKey)
{
    struct Case
    {
        const char *name;
        Crosshair crosshair;
        bool magnifier;
        Qt::KeyboardModifiers held;
        bool lines;
        bool loupe;
    };
    const Case cases[] = {
        {"enabled", Crosshair::enabled, true, {}, true, true},
        {"magnifier off", Crosshair::enabled, false, {}, true, false},
        {"hold Control (Super) without it", Crosshair::holdControl, true, {}, false, true},
        {"hold Control (Super) with it", Crosshair::holdControl, true, Qt::MetaModifier, true, true},
        {"disabled: neither, even with the magnifier on", Crosshair::disabled, true, {}, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ViewFixture f;
        f.prefs.overlay().setCrosshair(c.crosshair);
        f.prefs.overlay().setShowMagnifier(c.magnifier);
        f.start();
        OverlayView &view = f.view();
        view.pointerMoved({300, 300}, 1);
        view.modifiersChanged(c.held);
        EXPECT_EQ(view.crosshairShown(), c.lines);
        EXPECT_EQ(view.loupeOrigin().has_value(), c.loupe);
        view.pressed({300, 300}, {}, 2, 1);
        EXPECT_FALSE(view.crosshairShown()) << "a drag hides the lines";
    }
}

// The crosshair's rows at the display's left edge, drawn at several device scales: on whole pixels the
// line is the full blend, where it straddles a pixel that pixel gets part of it.
TEST(OverlayViewTest, CrosshairLinesBlendWholePixelsAndAntialiasWhereTheyStraddle)
{
    const QColor still(10, 100, 200);
    const auto blended = [&](std::initializer_list<QColor> over) {
        QImage pixel(1, 1, QImage::Format_ARGB32_Premultiplied);
        pixel.fill(still);
        QPainter painter(&pixel);
        for (const QColor &colour : over)
            painter.fillRect(QRect(0, 0, 1, 1), colour);
        painter.end();
        return pixel.pixel(0, 0);
    };
    QColor line = Theme::accent();
    line.setAlphaF(0.55f);
    const QRgb dimmed = blended({Theme::dim()});
    const QRgb full = blended({Theme::dim(), line});
    struct Case
    {
        const char *name;
        double deviceScale;
        int whole; // a device row the line covers whole
        int above; // the row above the line: clear, or covered in part where the line straddles it
        bool straddle;
    };
    const Case cases[] = {
        {"scale 1: row 451", 1, 451, 450, false},
        {"scale 2: rows 902 and 903", 2, 903, 901, false},
        {"scale 1.5: rows 676.5 to 678", 1.5, 677, 676, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ViewFixture f;
        f.start();
        OverlayView &view = f.view();
        view.pointerMoved({301, 451}, 1);
        ASSERT_TRUE(view.crosshairShown());
        QImage shown((QSizeF(view.size()) * c.deviceScale).toSize(), QImage::Format_ARGB32_Premultiplied);
        shown.setDevicePixelRatio(c.deviceScale);
        view.render(&shown);
        const int x = 4;
        EXPECT_EQ(shown.pixel(x, c.whole), full);
        EXPECT_EQ(shown.pixel(x, c.whole + 1), dimmed);
        const QRgb above = shown.pixel(x, c.above);
        if (c.straddle) {
            EXPECT_NE(above, dimmed);
            EXPECT_NE(above, full);
        } else {
            EXPECT_EQ(above, dimmed);
        }
    }
}

TEST(OverlayViewTest, TouchTapsPickAWindowShowItsBarAndASecondTapCapturesIt)
{
    ViewFixture f;
    f.prefs.overlay().setTouchControls(TouchControls::always);
    f.start(Mode::window);
    OverlayView &view = f.view();
    view.pressed({200, 200}, {}, 2, 1);
    view.released({200, 200}, {}, 1);
    ASSERT_FALSE(f.outcome) << "the first tap only picks";
    EXPECT_TRUE(view.touchMode());
    ASSERT_TRUE(view.windowBar());
    EXPECT_TRUE(view.windowBar()->isVisibleTo(&view));
    EXPECT_TRUE(view.windowBar()->isLarge());
    ASSERT_TRUE(view.hint());
    EXPECT_FALSE(view.hint()->isVisibleTo(&view)) << "the window bar replaces the hint";

    view.pressed({1000, 700}, {}, 3, 1);
    view.released({1000, 700}, {}, 1);
    ASSERT_FALSE(f.outcome) << "a tap on another window moves the pick";
    EXPECT_EQ(view.highlightRect(), QRectF(450, 350, 600, 400));

    view.pressed({1000, 700}, {}, 4, 1);
    view.released({1000, 700}, {}, 1);
    ASSERT_TRUE(f.outcome);
    EXPECT_EQ(std::get<Outcome::Window>(f.outcome->value).window.appName, QStringLiteral("Back"));
}

TEST(OverlayViewTest, TheHintFollowsThePointerAcrossDisplays)
{
    ViewFixture f({testDisplay(1, 0, 1440, 900), testDisplay(2, 1440, 1280, 720)});
    f.start();
    OverlayView *left = f.session->viewAt({100, 100});
    OverlayView *right = f.session->viewAt({1500, 100});
    ASSERT_TRUE(left && right && left != right);
    EXPECT_TRUE(left->hint());
    EXPECT_FALSE(right->hint());
    right->pointerMoved({1500, 100}, 1);
    EXPECT_FALSE(left->hint());
    EXPECT_TRUE(right->hint());
    EXPECT_FALSE(left->mouseInside());
    EXPECT_EQ(right->mouse(), QPointF(60, 100)) << "points of the right display";
}

// A still with something to look at: bands of colour, a window and some text.
QImage reviewStill(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, size.width(), size.height());
    gradient.setColorAt(0, QColor(40, 90, 160));
    gradient.setColorAt(1, QColor(200, 120, 80));
    painter.fillRect(image.rect(), gradient);
    painter.fillRect(QRect(100, 100, 400, 300), QColor(245, 245, 245));
    painter.fillRect(QRect(100, 100, 400, 28), QColor(220, 220, 225));
    painter.setPen(Qt::black);
    painter.drawText(QRect(120, 140, 360, 240), Qt::TextWordWrap,
                     QStringLiteral("The quick brown fox jumps over the lazy dog. 0123456789"));
    painter.fillRect(QRect(450, 350, 600, 400), QColor(30, 30, 36));
    return image;
}

TEST(OverlayViewTest, TheLoupeTrailsThePointerAndHandlesPopInOneAfterAnother)
{
    ViewFixture f;
    f.start();
    OverlayView &view = f.view();
    view.pointerMoved({400, 400}, 1);
    f.clock += 1;
    view.advanceFrame();
    ASSERT_EQ(view.drawnLoupeOrigin(), QPointF(420, 420));
    EXPECT_FALSE(view.animating());

    view.pointerMoved({500, 440}, 1);
    EXPECT_EQ(view.loupeOrigin(), QPointF(520, 460)) << "the loupe's place is the new one at once";
    EXPECT_EQ(view.drawnLoupeOrigin(), QPointF(420, 420)) << "where it is drawn follows";
    EXPECT_TRUE(view.animating());
    f.clock += OverlayMotion::loupeGlide / 2;
    view.advanceFrame();
    const QPointF halfway = *view.drawnLoupeOrigin();
    EXPECT_GT(halfway.x(), 420);
    EXPECT_LT(halfway.x(), 520);
    EXPECT_GT(halfway.y(), 420);
    EXPECT_LT(halfway.y(), 460);
    f.clock += OverlayMotion::loupeGlide / 2;
    view.advanceFrame();
    EXPECT_EQ(view.drawnLoupeOrigin(), QPointF(520, 460));
    EXPECT_FALSE(view.animating()) << "no frames once it rests";

    // An adjustable selection: on release its handles pop in, the first before the last.
    f.drag({100, 100}, {300, 200});
    ASSERT_TRUE(view.handlesShown());
    EXPECT_DOUBLE_EQ(view.drawnHandleScale(0), OverlayMotion::handleStartScale);
    f.clock += OverlayMotion::handleStagger * 4;
    view.advanceFrame();
    EXPECT_GT(view.drawnHandleScale(0), OverlayMotion::handleStartScale);
    EXPECT_DOUBLE_EQ(view.drawnHandleScale(7), OverlayMotion::handleStartScale);
    f.clock += 2;
    view.advanceFrame();
    for (int i = 0; i < OverlayMotion::handleCount; ++i)
        EXPECT_DOUBLE_EQ(view.drawnHandleScale(i), 1) << i;
    EXPECT_FALSE(view.animating());
}

TEST(OverlayViewTest, UnderReduceMotionHandlesAppearWithoutAPop)
{
    const struct
    {
        const char *name;
        bool reduce;
        double firstScale;
        double settled;
    } cases[] = {
        {"own spring", false, OverlayMotion::handleStartScale,
         OverlayMotion::handleStagger * 7 + Spring{0.34, 0.68}.settlingDuration()},
        {"reduce motion: full size at once", true, 1, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        OverlayMotion motion(c.reduce);
        motion.setHandlesShown(true, 10);
        EXPECT_DOUBLE_EQ(motion.handleScale(0, 10), c.firstScale);
        EXPECT_EQ(motion.handleScale(7, 10 + OverlayMotion::handleStagger * 7 + 0.05) < 1, !c.reduce);
        EXPECT_EQ(motion.running(10), !c.reduce);
        EXPECT_FALSE(motion.running(10 + c.settled + 0.01));
        // Hidden and shown again: the same once more.
        motion.setHandlesShown(false, 15);
        motion.setHandlesShown(true, 20);
        EXPECT_DOUBLE_EQ(motion.handleScale(3, 20), c.firstScale);
        // The short glide of the loupe stays either way.
        motion.moveLoupe(QPointF(0, 0), 30);
        motion.moveLoupe(QPointF(100, 0), 30);
        EXPECT_EQ(motion.loupeAt(30), QPointF(0, 0));
        EXPECT_EQ(motion.loupeAt(30 + OverlayMotion::loupeGlide + 0.001), QPointF(100, 0));
    }
}

TEST(OverlayViewTest, WindowsServeSessionAfterSessionShowingEachOnesOwnStill)
{
    const DisplayInfo display = testDisplay(1, 0, 1440, 900);
    ViewFixture f({display});
    f.factory.prepare({display}, true);
    ASSERT_EQ(f.factory.pool().readyCount(), 1);
    f.start();
    auto *first = qobject_cast<OverlayWindow *>(f.view().window());
    ASSERT_TRUE(first);
    EXPECT_EQ(f.factory.pool().readyCount(), 0) << "the ready window serves the session";
    EXPECT_EQ(first->geometry(), display.frame.toRect());
    f.session->finish(Outcome::cancelled());
    f.session.reset();
    QCoreApplication::processEvents();
    ASSERT_EQ(f.factory.pool().readyCount(), 1);
    EXPECT_FALSE(first->overlayView()) << "a kept window holds no view";
    EXPECT_FALSE(first->geometry().intersects(display.frame.toRect())) << "kept out of sight";

    // The next session, over a screen that changed meanwhile, draws its own still in the same window.
    f.grabber.displays.insert(QStringLiteral("D1"), [] {
        QImage image(1440, 900, QImage::Format_RGB32);
        image.fill(QColor(200, 40, 40));
        return image;
    }());
    OverlaySession::Environment env = f.environment(false);
    env.makeSurface = f.factory;
    f.session = std::make_unique<OverlaySession>(env, true);
    f.start();
    ASSERT_EQ(f.session->views().size(), 1);
    EXPECT_EQ(f.view().window(), first);
    EXPECT_EQ(first->geometry(), display.frame.toRect());
    const QImage shown = first->grab().toImage();
    const QColor dimmed = shown.pixelColor(1300, 800);
    EXPECT_GT(dimmed.red(), 90) << "the new still under the dim";
    EXPECT_LT(dimmed.blue(), 40);
}

TEST(OverlayViewTest, ReviewScreenshots)
{
    const QString dir = QStringLiteral(QUILLO_SCREENSHOT_DIR);
    QDir().mkpath(dir);
    for (const Theme::Scheme scheme : {Theme::Scheme::light, Theme::Scheme::dark}) {
        Theme::setSchemeOverride(scheme);
        const QString suffix =
            scheme == Theme::Scheme::light ? QStringLiteral("light") : QStringLiteral("dark");
        {
            ViewFixture f;
            f.grabber.displays.insert(QStringLiteral("D1"), reviewStill(QSize(1440, 900)));
            f.start();
            OverlayView &view = f.view();
            view.pointerMoved({300, 250}, 1);
            view.pressed({300, 250}, {}, 2, 1);
            view.dragged({700, 520}, {});
            auto *window = qobject_cast<OverlayWindow *>(view.window());
            ASSERT_TRUE(window);
            EXPECT_TRUE(window->grab().save(dir + QStringLiteral("/overlay-drag-%1.png").arg(suffix)));
            view.released({700, 520}, {}, 1);
            f.clock += 2; // the handles have popped in
            view.advanceFrame();
            EXPECT_TRUE(window->grab().save(dir + QStringLiteral("/overlay-selection-%1.png").arg(suffix)));
        }
        {
            ViewFixture f;
            f.grabber.displays.insert(QStringLiteral("D1"), reviewStill(QSize(1440, 900)));
            f.start(Mode::window);
            OverlayView &view = f.view();
            view.pointerMoved({1000, 700}, 1);
            view.pressed({1000, 700}, Qt::ControlModifier, 2, 1);
            view.pointerMoved({200, 200}, 1);
            auto *window = qobject_cast<OverlayWindow *>(view.window());
            EXPECT_TRUE(window->grab().save(dir + QStringLiteral("/overlay-window-%1.png").arg(suffix)));
        }
    }
    Theme::setSchemeOverride(std::nullopt);
}

} // namespace
} // namespace quillo
