// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Cards and pins on a real X server with a window manager, driven by real input (XTest through xdotool).
#include "core/WindowRole.h"
#include "delivery/CardFlight.h"
#include "delivery/DeliveryTestSupport.h"
#include "delivery/HoverIconButton.h"
#include "delivery/PinController.h"
#include "delivery/PinModel.h"
#include "delivery/PinnedWindow.h"
#include "delivery/QuickAccessLayout.h"
#include "delivery/ThumbnailCard.h"
#include "platform/x11/PaintBufferPages.h"
#include "platform/x11/X11WindowSystem.h"
#include "support/TestWindows.h"

#include <QBackingStore>
#include <QDropEvent>
#include <QFile>
#include <QImageReader>
#include <QMimeData>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>

#include <xcb/shape.h>
#include <xcb/xcb.h>

using namespace quillo;
using namespace quillo::test;

namespace {

void xdotool(const QStringList &arguments)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    ASSERT_FALSE(program.isEmpty());
    QProcess process;
    process.start(program, arguments);
    ASSERT_TRUE(process.waitForFinished(10000));
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
}

void pointTo(const QPoint &global)
{
    xdotool({QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y())});
}

void clickAt(const QPoint &global)
{
    pointTo(global);
    xdotool({QStringLiteral("click"), QStringLiteral("1")});
}

xcb_window_t inputFocus(xcb_connection_t *connection)
{
    std::unique_ptr<xcb_get_input_focus_reply_t, decltype(&free)> reply(
        xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr), &free);
    return reply ? reply->focus : XCB_NONE;
}

// A window that takes drops and writes the first dropped file's address into a file; run in a child process,
// so the drop crosses from one X client to another.
class DropTarget : public QWidget
{
public:
    explicit DropTarget(QString output) : m_output(std::move(output)) { setAcceptDrops(true); }

protected:
    void dragEnterEvent(QDragEnterEvent *event) override
    {
        if (event->mimeData()->hasUrls())
            event->acceptProposedAction();
    }
    void dropEvent(QDropEvent *event) override
    {
        event->acceptProposedAction();
        // Fetched from the source before the answer appears, so the source sees it only once it is whole.
        const QByteArray url = event->mimeData()->urls().value(0).toString().toUtf8();
        QFile file(m_output + QStringLiteral(".part"));
        if (file.open(QIODevice::WriteOnly) && file.write(url) == url.size() && file.flush())
            file.rename(m_output);
    }

private:
    QString m_output;
};

constexpr QRect dropArea(60, 60, 300, 240);

class DeliveryX11 : public QuickAccessFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(X11WindowSystem::isAvailable()) << "run under an X server with QT_QPA_PLATFORM=xcb";
        windowSystem = &m_system;
        qputenv("QUILLO_REDUCE_MOTION", "1");
        preferences.setQaAutoClose(false);
    }
    void TearDown() override { qunsetenv("QUILLO_REDUCE_MOTION"); }

    ThumbnailModel *showCard(QAPosition position = QAPosition::bottomRight)
    {
        preferences.setQaPosition(position);
        controller().show(capture(800, 400, 1, CaptureResult::Kind::area));
        ThumbnailModel *model = controller().cards().last();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(controller().panel(model), 5000));
        EXPECT_TRUE(waitUntil([&] { return controller().panel(model)->windowOpacity() == 1; }));
        return model;
    }

    QPoint cardCentre(ThumbnailModel *model) { return controller().cardRect(model)->center().toPoint(); }

    X11WindowSystem m_system;
};

} // namespace

// The window a capture flies in is kept ready out of sight between flights, display-sized so that the next
// flight's first frame needs neither a new window nor a new paint buffer. The memory under that buffer is
// given back from the start and when flights stop coming, and comes back when one is expected; idle for
// longer, it keeps only a small window.
TEST(CardFlightX11, KeepsOneWindowReadyOutOfSightAndShrinksItWhenIdle)
{
    ASSERT_TRUE(X11WindowSystem::isAvailable()) << "run under an X server with QT_QPA_PLATFORM=xcb";
    X11WindowSystem windows;
    constexpr int idleMs = 5000;
    constexpr int keepPagesMs = 2000;
    CardFlight flight(windows, idleMs, keepPagesMs);
    const QRect display = QGuiApplication::primaryScreen()->geometry();
    const QRect card(display.right() - 250, display.bottom() - 150, 200, 100);
    const auto outOfSight = [&display](const QWidget &window) {
        return window.isVisible() && !window.geometry().intersects(display);
    };
    // Bytes of the window's paint buffer in memory (-1 before it has one).
    const auto resident = [](QWidget &window) {
        return window.backingStore() ? PaintBufferPages::resident(*window.backingStore()) : -1;
    };
    // Most of the display's 4 bytes a pixel (the last partial page is not counted).
    const long long displayBytes = 4LL * display.width() * display.height();

    flight.prepare(display);
    const QPointer<HUDWindow> kept = flight.keptWindow();
    ASSERT_TRUE(kept);
    EXPECT_TRUE(outOfSight(*kept));
    EXPECT_EQ(kept->size(), display.size());
    EXPECT_EQ(WindowRole(kept->property(windowRoleProperty).toInt()), WindowRole::other);
    ASSERT_TRUE(eventually([&] { return resident(*kept) == 0; })) << resident(*kept);

    flight.expectFlight();
    ASSERT_TRUE(eventually([&] { return resident(*kept) > displayBytes - 4096; })) << resident(*kept);

    QImage image(display.size(), QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    int landed = 0;
    flight.fly(image, display, card, display, [&] { ++landed; });
    // The kept window flies, on screen at once; a second flight meanwhile gets a window of its own.
    EXPECT_EQ(flight.keptWindow(), nullptr);
    EXPECT_EQ(kept->geometry(), display);
    EXPECT_EQ(WindowRole(kept->property(windowRoleProperty).toInt()), WindowRole::hud);
    flight.fly(image, display, card, display, [&] { ++landed; });
    QPointer<HUDWindow> second;
    for (HUDWindow *panel : HUDWindow::visiblePanels()) {
        if (panel != kept && panel->geometry().intersects(display))
            second = panel;
    }
    ASSERT_TRUE(second);

    ASSERT_TRUE(eventually([&] { return landed == 2 && !second; }));
    EXPECT_EQ(flight.keptWindow(), kept.data());
    EXPECT_TRUE(outOfSight(*kept));
    EXPECT_EQ(kept->size(), display.size());
    EXPECT_EQ(WindowRole(kept->property(windowRoleProperty).toInt()), WindowRole::other);
    // Back out of sight at the display's size, with its memory while another capture may follow soon, and
    // without it once none has.
    ASSERT_TRUE(eventually([&] { return resident(*kept) > displayBytes - 4096; })) << resident(*kept);
    ASSERT_TRUE(eventually([&] { return resident(*kept) == 0; })) << resident(*kept);

    ASSERT_TRUE(eventually([&] { return kept->width() * kept->height() < 100; }));
    EXPECT_EQ(flight.keptWindow(), kept.data());
    EXPECT_TRUE(outOfSight(*kept));
}

// Not a test of its own: the drop target of CardDragHandsTheFileToAnotherClient, in a child process.
TEST(DeliveryDropTarget, Serve)
{
    const QString output = qEnvironmentVariable("QUILLO_DROP_OUTPUT");
    if (output.isEmpty())
        GTEST_SKIP() << "only run as the child of the drag test";
    DropTarget target(output);
    target.setWindowTitle(QStringLiteral("drop target"));
    target.setGeometry(dropArea);
    target.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&target, 5000));
    std::printf("ready\n");
    std::fflush(stdout);
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(output); }, 60000));
}

TEST_F(DeliveryX11, CardAppearsInTheCornerAndLeavesTheFocusWithTheUsersWindow)
{
    TestWindows others;
    const xcb_window_t focused = others.create({QRect(200, 150, 400, 300), blue});
    ASSERT_TRUE(waitUntil([&] { return others.isViewable(focused); }));
    xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(focused)});
    ASSERT_TRUE(waitUntil([&] { return inputFocus(others.connection()) == focused; }));

    const QRectF visible = QGuiApplication::primaryScreen()->availableGeometry();
    for (QAPosition position : {QAPosition::bottomRight, QAPosition::topLeft}) {
        SCOPED_TRACE(enumLabel(position).toStdString());
        ThumbnailModel *model = showCard(position);
        const QRectF card = *controller().cardRect(model);
        EXPECT_EQ(controller().panel(model)->frameGeometry().size(), card.size().toSize() + QSize(44, 44));
        if (position == QAPosition::bottomRight)
            EXPECT_EQ(visible.bottomRight() - card.bottomRight(), QPointF(24, 24));
        else
            EXPECT_EQ(card.topLeft() - visible.topLeft(), QPointF(24, 24));
        // Every request of ours up to the card's showing has reached the server: a focus taken with it
        // shows now.
        QGuiApplication::sync();
        QCoreApplication::processEvents();
        EXPECT_EQ(inputFocus(others.connection()), focused);
        controller().dismissAll();
    }
}

TEST_F(DeliveryX11, EscapeCloseButtonAndRestore)
{
    ThumbnailModel *model = showCard();
    const std::shared_ptr<CaptureResult> result = model->result();
    clickAt(cardCentre(model));
    ASSERT_TRUE(waitUntil([&] { return QApplication::activeWindow() == controller().panel(model); }));
    xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    ASSERT_TRUE(waitUntil([&] { return controller().cards().isEmpty(); }));

    controller().restoreLastClosed();
    ASSERT_EQ(controller().cards().size(), 1);
    model = controller().cards().first();
    EXPECT_EQ(model->result(), result);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(controller().panel(model), 5000));
    pointTo(QPoint(5, 5));
    pointTo(cardCentre(model));
    pointTo(cardCentre(model) + QPoint(2, 2));
    ASSERT_TRUE(waitUntil([&] { return model->hovered(); }));
    auto *card = qobject_cast<ThumbnailCard *>(controller().panel(model)->contentWidget());
    ASSERT_TRUE(waitUntil([&] { return card->closeButton()->isVisible(); }));
    clickAt(card->closeButton()->mapToGlobal(card->closeButton()->rect().center()));
    ASSERT_TRUE(waitUntil([&] { return controller().cards().isEmpty(); }));
}

TEST_F(DeliveryX11, CardDragHandsTheFileToAnotherClient)
{
    const QString output = dir.filePath(QStringLiteral("dropped"));
    QProcess target;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QUILLO_DROP_OUTPUT"), output);
    target.setProcessEnvironment(environment);
    target.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    target.start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--gtest_filter=DeliveryDropTarget.Serve")});
    ASSERT_TRUE(waitUntil([&] { return target.readAllStandardOutput().contains("ready"); }, 20000));

    preferences.setQaCloseAfterDrag(true);
    ThumbnailModel *model = showCard();
    // The whole gesture runs as one program while this process keeps handling events: the drag runs its
    // own event loop until the button is released.
    const QPoint from = cardCentre(model);
    const auto moveTo = [](const QPoint &at) {
        return QStringList{QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                           QStringLiteral("sleep"), QStringLiteral("0.05")};
    };
    QStringList gesture = moveTo(from) + QStringList{QStringLiteral("mousedown"), QStringLiteral("1")};
    for (int step = 1; step <= 20; ++step)
        gesture += moveTo(from + (dropArea.center() - from) * step / 20);
    gesture += moveTo(dropArea.center() + QPoint(3, 3)) + moveTo(dropArea.center() + QPoint(5, 5));
    gesture += QStringList{QStringLiteral("sleep"), QStringLiteral("0.3"), QStringLiteral("mouseup"),
                           QStringLiteral("1")};
    QProcess user;
    user.start(QStandardPaths::findExecutable(QStringLiteral("xdotool")), gesture);
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(output); }, 20000));
    user.waitForFinished(10000);
    target.waitForFinished(10000);

    QFile dropped(output);
    ASSERT_TRUE(dropped.open(QIODevice::ReadOnly));
    const QUrl url(QString::fromUtf8(dropped.readAll()));
    ASSERT_TRUE(url.isLocalFile());
    const QImage image = QImageReader(url.toLocalFile()).read();
    EXPECT_EQ(image.size(), QSize(800, 400));
    ASSERT_TRUE(waitUntil([&] { return controller().cards().isEmpty(); }));
}

class PinX11 : public DeliveryX11
{
protected:
    PinController &pins()
    {
        if (!m_pins)
            m_pins = std::make_unique<PinController>(
                PinnedWindow::Dependencies{preferences, pipeline, editor, scheduler, *windowSystem}, history,
                displays);
        return *m_pins;
    }

    FakeHistoryService history;
    std::unique_ptr<PinController> m_pins;
};

namespace {

// The 32-bit values of a window property, as another client reads them.
QList<quint32> cardinals(TestWindows &windows, xcb_window_t window, const char *property)
{
    xcb_connection_t *c = windows.connection();
    std::unique_ptr<xcb_get_property_reply_t, decltype(&free)> reply(
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, windows.atom(property), XCB_ATOM_ANY, 0, 64),
                               nullptr),
        &free);
    QList<quint32> values;
    if (reply && reply->format == 32) {
        const auto *data = static_cast<const quint32 *>(xcb_get_property_value(reply.get()));
        values = QList<quint32>(data, data + xcb_get_property_value_length(reply.get()) / 4);
    }
    return values;
}

// The rectangles of a window's input shape (the whole window when none was set).
QList<QRect> inputShape(xcb_connection_t *c, xcb_window_t window)
{
    std::unique_ptr<xcb_shape_get_rectangles_reply_t, decltype(&free)> reply(
        xcb_shape_get_rectangles_reply(c, xcb_shape_get_rectangles(c, window, XCB_SHAPE_SK_INPUT), nullptr),
        &free);
    QList<QRect> rects;
    if (!reply)
        return rects;
    const xcb_rectangle_t *data = xcb_shape_get_rectangles_rectangles(reply.get());
    for (int i = 0; i < xcb_shape_get_rectangles_rectangles_length(reply.get()); ++i)
        rects << QRect(data[i].x, data[i].y, data[i].width, data[i].height);
    return rects;
}

} // namespace

TEST_F(PinX11, PinOpensOverItsAreaLetsClicksThroughWhenLockedZoomsAndFreesItsWindow)
{
    TestWindows others;
    QWidget below;
    below.setGeometry(150, 150, 500, 400);
    int clicks = 0;
    struct Counter : QObject
    {
        int *count;
        explicit Counter(int *c) : count(c) {}
        bool eventFilter(QObject *, QEvent *event) override
        {
            // By the release: a second click soon after the first is a double-click press to Qt.
            if (event->type() == QEvent::MouseButtonRelease)
                ++*count;
            return false;
        }
    } counter(&clicks);
    below.installEventFilter(&counter);
    below.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&below, 5000));

    QImage image(400, 200, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::darkCyan);
    const QRectF area(200, 200, 400, 200);
    pins().openPin(image, area, 1, std::nullopt);
    QPointer<PinnedWindow> pin = pins().pins().first();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(pin, 5000));
    EXPECT_EQ(pin->geometry(), area.toRect());

    // The pin's own widgets hear the whole click (each parent the release is passed on to counts too).
    int pinPresses = 0;
    struct PinPresses : QObject
    {
        QPointer<PinnedWindow> pin;
        int *count;
        PinPresses(PinnedWindow *p, int *c) : pin(p), count(c) { qApp->installEventFilter(this); }
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (event->type() == QEvent::MouseButtonRelease && watched->isWidgetType() && pin &&
                static_cast<QWidget *>(watched)->window() == pin)
                ++*count;
            return false;
        }
    } pinCounter(pin, &pinPresses);
    const auto native = xcb_window_t(pin->winId());

    clickAt(QPoint(400, 300));
    ASSERT_TRUE(waitUntil([&] { return pinPresses > 0; })) << "the pin takes the click";
    EXPECT_EQ(clicks, 0);
    pin->setLocked(true);
    // Locked, the pin's input shape is empty and clicks fall through to the window below.
    ASSERT_TRUE(waitUntil([&] { return inputShape(others.connection(), native).isEmpty(); }));
    clickAt(QPoint(400, 300));
    ASSERT_TRUE(waitUntil([&] { return clicks == 1; }));
    pin->setLocked(false);
    ASSERT_TRUE(waitUntil([&] { return !inputShape(others.connection(), native).isEmpty(); }));

    pointTo(QPoint(400, 300));
    xdotool({QStringLiteral("keydown"), QStringLiteral("ctrl"), QStringLiteral("click"), QStringLiteral("4"),
             QStringLiteral("keyup"), QStringLiteral("ctrl")});
    ASSERT_TRUE(waitUntil([&] { return pin->width() > 400; }));
    EXPECT_NEAR(pin->model()->scale(), std::exp(0.1), 0.01);

    pin->closePin();
    ASSERT_TRUE(waitUntil([&] { return pin.isNull(); }));
    EXPECT_FALSE(others.isViewable(native));
}

TEST_F(PinX11, PinStaysOnEveryWorkspaceAndInOurCaptures)
{
    TestWindows others;
    QImage image(300, 200, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::darkCyan);
    pins().openPin(image, QRectF(100, 100, 300, 200), 1, std::nullopt);
    QPointer<PinnedWindow> pin = pins().pins().first();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(pin, 5000));
    const auto native = xcb_window_t(pin->winId());
    // Openbox keeps a sticky window on "all desktops" rather than in its state list.
    ASSERT_TRUE(waitUntil(
        [&] { return cardinals(others, native, "_NET_WM_DESKTOP") == QList<quint32>{0xFFFFFFFF}; }));
    const quint32 skipTaskbar = others.atom("_NET_WM_STATE_SKIP_TASKBAR");
    EXPECT_TRUE(cardinals(others, native, "_NET_WM_STATE").contains(skipTaskbar));
    EXPECT_TRUE(cardinals(others, native, "_QUILLO_CAPTURE_EXCLUDED").isEmpty());

    // Where a drawn shadow surrounds the picture, only the picture takes the pointer. The pin sets its own
    // region once it is shown; that must have happened before ours is set.
    ASSERT_TRUE(waitUntil([&] { return !inputShape(others.connection(), native).isEmpty(); }));
    QCoreApplication::processEvents();
    m_system.setInputRegion(*pin->windowHandle(), QRegion(20, 10, 100, 50));
    others.sync();
    EXPECT_TRUE(waitUntil(
        [&] { return inputShape(others.connection(), native) == QList<QRect>{QRect(20, 10, 100, 50)}; }));
    m_system.setInputRegion(*pin->windowHandle(), QRegion());
    others.sync();
    std::unique_ptr<xcb_get_geometry_reply_t, decltype(&free)> geometry(
        xcb_get_geometry_reply(others.connection(), xcb_get_geometry(others.connection(), native), nullptr),
        &free);
    ASSERT_TRUE(geometry);
    // The reset travels on the pin's own connection, so it is waited for as the region was.
    const QList<QRect> whole{QRect(0, 0, geometry->width, geometry->height)};
    EXPECT_TRUE(waitUntil([&] { return inputShape(others.connection(), native) == whole; }))
        << "the whole window again";
}

namespace {

// The pointer carried from one point to another in small steps, as a hand moves it.
void carryPointer(const QPoint &from, const QPoint &to)
{
    constexpr int steps = 8;
    for (int step = 1; step <= steps; ++step)
        pointTo(from + (to - from) * step / steps);
}

// Counts the clicks (by their release) and wheel notches a widget hears.
class InputCounter : public QObject
{
public:
    int clicks = 0;
    int wheels = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        clicks += event->type() == QEvent::MouseButtonRelease;
        wheels += event->type() == QEvent::Wheel;
        return false;
    }
};

} // namespace

// As a user zooms a pin, with and without a compositing manager (the pin is then translucent, and its window
// takes the screen while the pointer is over it): the wheel over the picture zooms it, a click or a wheel
// beside the picture reaches the window below, the pin is dragged and its toolbar follows, and the window
// is the picture's again once the pointer has left.
TEST_F(PinX11, WheelOverThePictureZoomsItAndInputBesideItReachesTheWindowBelow)
{
    const bool composited = m_system.compositorActive();
    TestWindows others;
    QWidget below;
    below.setGeometry(100, 100, 1000, 800);
    InputCounter belowInput;
    below.installEventFilter(&belowInput);
    below.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&below, 5000));

    QImage image(400, 200, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::darkCyan);
    pins().openPin(image, QRectF(300, 300, 400, 200), 1, std::nullopt);
    QPointer<PinnedWindow> pin = pins().pins().first();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(pin, 5000));
    const auto native = xcb_window_t(pin->winId());
    const QRect screen = pin->screen()->geometry();
    // Where the picture lies in the window, as the server's input shape has it.
    const auto pictureShape = [&pin] {
        return QList<QRect>{pin->frame().toRect().translated(-pin->geometry().topLeft())};
    };

    const QPoint beside(200, 500);
    carryPointer(beside, QPoint(500, 400));
    ASSERT_TRUE(waitUntil([&] { return pin->model()->hovered(); }));
    advance(100);
    if (composited) {
        ASSERT_TRUE(waitUntil([&] { return pin->geometry().contains(screen); }));
        ASSERT_TRUE(waitUntil([&] { return inputShape(others.connection(), native) == pictureShape(); }));
    }
    const QRect hovered = pin->geometry();

    carryPointer(QPoint(500, 400), beside);
    clickAt(beside);
    xdotool({QStringLiteral("click"), QStringLiteral("5")});
    ASSERT_TRUE(waitUntil([&] { return belowInput.clicks == 1 && belowInput.wheels == 1; }));
    EXPECT_EQ(pin->frame(), QRectF(300, 300, 400, 200)) << "the pin heard none of it";

    carryPointer(beside, QPoint(500, 400));
    ASSERT_TRUE(waitUntil([&] { return pin->model()->hovered(); }));
    xdotool({QStringLiteral("click"), QStringLiteral("4")});
    ASSERT_TRUE(waitUntil([&] { return pin->frame().width() > 400; }));
    EXPECT_NEAR(pin->model()->scale(), std::exp(0.1), 0.01);
    if (composited) {
        EXPECT_EQ(pin->geometry(), hovered) << "the step only repainted";
    }

    // A drag moves the picture with the pointer; the toolbar stays over it.
    const QRectF zoomed = pin->frame();
    xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
    carryPointer(QPoint(500, 400), QPoint(560, 440));
    xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
    ASSERT_TRUE(waitUntil([&] { return pin->frame() == zoomed.translated(60, 40); }));
    ASSERT_TRUE(pin->toolbarPanel());
    EXPECT_TRUE(pin->toolbarPanel()->isVisible());
    EXPECT_NEAR(QRectF(pin->toolbarPanel()->geometry()).center().x(), pin->frame().center().x(), 1);
    EXPECT_LE(pin->toolbarPanel()->geometry().bottom(), pin->frame().top());

    // Away from the pin and rested: the window holds the picture and its shadow only.
    carryPointer(QPoint(560, 440), beside);
    ASSERT_TRUE(waitUntil([&] { return !pin->model()->hovered(); }));
    advance(1000);
    const QRect resting = pin->frame().toRect().marginsAdded(pin->shadowMargins());
    ASSERT_TRUE(waitUntil([&] { return pin->geometry() == resting; }));
    if (composited) {
        EXPECT_TRUE(waitUntil([&] { return inputShape(others.connection(), native) == pictureShape(); }));
    }

    pin->closePin();
    ASSERT_TRUE(waitUntil([&] { return pin.isNull(); }));
}
