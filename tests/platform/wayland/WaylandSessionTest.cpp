// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/wayland/WaylandPlatform.h"
#include "support/WaitUntil.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QProcess>
#include <QRasterWindow>
#include <QScreen>
#include <QThread>

#include <gtest/gtest.h>

// Runs inside scripts/wl-session.sh: a headless sway with the wlr screenshot portal. Windows are native
// Wayland surfaces; where sway put them comes from its IPC.

using namespace quillo;

namespace {

class Swatch : public QRasterWindow
{
public:
    Swatch(const QString &title, QColor colour) : m_colour(colour)
    {
        setTitle(title);
        resize(400, 300);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(QRect(QPoint(0, 0), size()), m_colour);
        painted = true;
    }

public:
    bool painted = false;

private:
    QColor m_colour;
};

std::optional<QJsonObject> findNode(const QJsonObject &node, const QString &name)
{
    if (node.value("name").toString() == name &&
        node.value("pid").toInt() == QCoreApplication::applicationPid())
        return node;
    for (const char *children : {"nodes", "floating_nodes"}) {
        for (const QJsonValue &child : node.value(children).toArray()) {
            if (std::optional<QJsonObject> found = findNode(child.toObject(), name))
                return found;
        }
    }
    return std::nullopt;
}

QJsonObject swayTree()
{
    QProcess swaymsg;
    swaymsg.start("swaymsg", {"-r", "-t", "get_tree"});
    EXPECT_TRUE(swaymsg.waitForFinished(10000));
    return QJsonDocument::fromJson(swaymsg.readAllStandardOutput()).object();
}

// The window's rectangle in global points as sway's IPC says, and the output it is on.
std::optional<std::pair<QRect, QString>> placeOf(const QString &title)
{
    const QJsonObject tree = swayTree();
    for (const QJsonValue &output : tree.value("nodes").toArray()) {
        if (std::optional<QJsonObject> node = findNode(output.toObject(), title)) {
            const QJsonObject r = node->value("rect").toObject();
            return std::make_pair(QRect(r.value("x").toInt(), r.value("y").toInt(), r.value("width").toInt(),
                                        r.value("height").toInt()),
                                  output.toObject().value("name").toString());
        }
    }
    return std::nullopt;
}

void swaymsg(const QString &command)
{
    QProcess process;
    process.start("swaymsg", {command});
    ASSERT_TRUE(process.waitForFinished(10000));
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
}

QList<ScreenGrab> grabAll(WaylandScreenGrabber &grabber, const QStringList &names)
{
    std::optional<QList<ScreenGrab>> grabs;
    grabber.grabDisplays(names, {}, [&](QList<ScreenGrab> g) { grabs = std::move(g); });
    EXPECT_TRUE(test::waitUntil([&] { return grabs.has_value(); }, 30000));
    return grabs.value_or(QList<ScreenGrab>());
}

QScreen *screenNamed(const QString &name)
{
    for (QScreen *screen : QGuiApplication::screens()) {
        if (screen->name() == name)
            return screen;
    }
    return nullptr;
}

// Every probe inside the rectangle (points relative to the display, at the display's scale) has the
// colour; the image is the display's own pixels.
void expectSwatch(const QImage &image, const QRect &local, double scale, QColor colour)
{
    const QRect px(qRound(local.x() * scale), qRound(local.y() * scale), qRound(local.width() * scale),
                   qRound(local.height() * scale));
    const QPoint probes[] = {px.topLeft() + QPoint(2, 2), px.topRight() + QPoint(-2, 2),
                             px.bottomLeft() + QPoint(2, -2), px.bottomRight() + QPoint(-2, -2), px.center()};
    for (const QPoint &p : probes) {
        SCOPED_TRACE(testing::Message() << "probe " << p.x() << "," << p.y());
        EXPECT_EQ(QColor(image.pixel(p)).rgb(), colour.rgb());
    }
    // Just outside the window, the desktop.
    if (px.left() >= 3) {
        EXPECT_NE(QColor(image.pixel(px.left() - 3, px.center().y())).rgb(), colour.rgb());
    }
}

} // namespace

// A still holds our window where sway's IPC says it is, and leaves out a HUD panel that is showing; the
// panel is back once the still is taken.
TEST(WaylandSessionTest, StillMatchesWindowsWithoutShowingPanels)
{
    ASSERT_EQ(QGuiApplication::platformName(), "wayland");
    WaylandPlatform platform(QDBusConnection::sessionBus());
    ASSERT_TRUE(platform.portal().available());
    ASSERT_TRUE(platform.permissions().isGranted(PermissionBackend::Permission::screenRecording));

    Swatch window("quillo-swatch", QColor(30, 160, 90));
    window.show();
    ASSERT_TRUE(test::waitUntil([&] { return window.painted && placeOf("quillo-swatch"); }));
    swaymsg("[title=\"quillo-swatch\"] move absolute position 200 150");
    Swatch panel("quillo-panel", QColor(230, 20, 200));
    panel.resize(120, 80);
    panel.show();
    platform.windowSystem().makeOmnipresent(panel);
    ASSERT_TRUE(test::waitUntil([&] { return panel.painted && placeOf("quillo-panel"); }));
    swaymsg("[title=\"quillo-panel\"] move absolute position 260 200");
    ASSERT_TRUE(test::waitUntil([&] {
        const auto w = placeOf("quillo-swatch");
        const auto p = placeOf("quillo-panel");
        return w && p && w->first.topLeft() == QPoint(200, 150) && p->first.topLeft() == QPoint(260, 200);
    }));
    const auto place = placeOf("quillo-swatch");
    const auto panelPlace = placeOf("quillo-panel");
    ASSERT_TRUE(place && panelPlace);

    QScreen *screen = QGuiApplication::primaryScreen();
    // The compositor shows the moved window a frame or two later: stills are taken until its corner, which
    // the panel does not cover, is there. Each one hides the panel; the last is judged whole below.
    const QPoint corner = place->first.topLeft() + QPoint(2, 2) - screen->geometry().topLeft();
    QList<ScreenGrab> grabs;
    test::waitUntil([&] {
        grabs = grabAll(platform.screenGrabber(), {screen->name()});
        return grabs.size() == 1 && grabs[0].ok() && grabs[0].image.rect().contains(corner) &&
               QColor(grabs[0].image.pixel(corner)).rgb() == QColor(30, 160, 90).rgb();
    });
    ASSERT_EQ(grabs.size(), 1);
    ASSERT_TRUE(grabs[0].ok()) << grabs[0].error->message.toStdString();
    const QImage &still = grabs[0].image;
    EXPECT_EQ(still.size(), screen->geometry().size() * screen->devicePixelRatio());
    // The panel covered part of the window; hidden for the still, the window shows whole.
    expectSwatch(still, place->first.translated(-screen->geometry().topLeft()), 1.0, QColor(30, 160, 90));
    EXPECT_EQ(QColor(still.pixel(panelPlace->first.center())).rgb(), QColor(30, 160, 90).rgb());
    EXPECT_TRUE(test::waitUntil([&] { return panel.isVisible(); }));

    // A rectangle of the display comes out at exactly that place.
    std::optional<ScreenGrab> part;
    const QRect rect(place->first.x() - 10, place->first.y() - 10, 60, 40);
    platform.screenGrabber().grabDisplay(screen->name(), rect, {},
                                         [&](ScreenGrab g) { part = std::move(g); });
    ASSERT_TRUE(test::waitUntil([&] { return part.has_value(); }, 30000));
    ASSERT_TRUE(part->ok());
    EXPECT_EQ(part->image.size(), QSize(60, 40));
    EXPECT_EQ(QColor(part->image.pixel(15, 15)).rgb(), QColor(30, 160, 90).rgb());
    EXPECT_NE(QColor(part->image.pixel(5, 5)).rgb(), QColor(30, 160, 90).rgb());
}

// The screen as the portal's capture program sees it now, nothing hidden.
QImage screenNow()
{
    QProcess grim;
    grim.start("grim", {"-"});
    EXPECT_TRUE(grim.waitForFinished(10000));
    return QImage::fromData(grim.readAllStandardOutput(), "PNG");
}

// A panel on screen is out of the still even when the interface thread is busy right after asking (as when
// an area capture makes its overlay's surfaces meanwhile), so that Qt has not yet sent the panel's hiding
// on its own: the still is asked for only once the compositor has handled it.
TEST(WaylandSessionTest, PanelsLeaveTheStillWhateverTheInterfaceDoesMeanwhile)
{
    WaylandPlatform platform(QDBusConnection::sessionBus());
    ASSERT_TRUE(platform.portal().available());
    Swatch window("quillo-under", QColor(30, 160, 90));
    window.show();
    ASSERT_TRUE(test::waitUntil([&] { return window.painted && placeOf("quillo-under"); }));
    swaymsg("[title=\"quillo-under\"] move absolute position 200 150");
    Swatch panel("quillo-card", QColor(230, 20, 200));
    panel.resize(120, 80);
    panel.show();
    platform.windowSystem().makeOmnipresent(panel);
    ASSERT_TRUE(test::waitUntil([&] { return panel.painted && placeOf("quillo-card"); }));
    swaymsg("[title=\"quillo-card\"] move absolute position 260 200");
    QScreen *screen = QGuiApplication::primaryScreen();
    const QPoint centre = QRect(260, 200, 120, 80).center() - screen->geometry().topLeft();
    // The panel back at its place over the window (sway places a window shown again anew), and on screen.
    const auto panelShows = [&] {
        const auto p = placeOf("quillo-card");
        if (!p)
            return false;
        if (p->first.topLeft() != QPoint(260, 200)) {
            swaymsg("[title=\"quillo-card\"] move absolute position 260 200");
            return false;
        }
        const QImage now = screenNow();
        return now.rect().contains(centre) && QColor(now.pixel(centre)).rgb() == QColor(230, 20, 200).rgb();
    };
    ASSERT_TRUE(test::waitUntil([&] {
        const auto w = placeOf("quillo-under");
        return w && w->first.topLeft() == QPoint(200, 150);
    }));

    for (const int busyMs : {0, 300, 800}) {
        SCOPED_TRACE(testing::Message() << "interface busy " << busyMs << " ms after asking");
        ASSERT_TRUE(test::waitUntil(panelShows)) << "the panel is not on screen before the still";
        ScreenGrabBackend::Options options;
        if (busyMs > 0)
            options.meanwhile = [busyMs] { QThread::msleep(busyMs); };
        std::optional<QList<ScreenGrab>> grabs;
        platform.screenGrabber().grabDisplays({screen->name()}, options,
                                              [&](QList<ScreenGrab> g) { grabs = std::move(g); });
        ASSERT_TRUE(test::waitUntil([&] { return grabs.has_value(); }, 30000));
        ASSERT_EQ(grabs->size(), 1);
        ASSERT_TRUE((*grabs)[0].ok());
        EXPECT_EQ(QColor((*grabs)[0].image.pixel(centre)).rgb(), QColor(30, 160, 90).rgb())
            << "not the window under the panel";
    }
}

// Two outputs, the second at scale 2: each display comes out at its own pixel size, and a window on the
// scaled one lies at twice its IPC place.
TEST(WaylandSessionTest, TwoOutputsAtTheirOwnScales)
{
    QScreen *left = screenNamed("HEADLESS-1");
    QScreen *right = screenNamed("HEADLESS-2");
    ASSERT_TRUE(left && right) << "run with wl-session.sh --scale2";
    ASSERT_EQ(right->devicePixelRatio(), 2.0);
    WaylandPlatform platform(QDBusConnection::sessionBus());

    Swatch window("quillo-scaled", QColor(40, 90, 220));
    window.show();
    ASSERT_TRUE(test::waitUntil([&] { return window.painted && placeOf("quillo-scaled"); }));
    // On the scaled output the window draws itself again, at scale 2.
    window.painted = false;
    swaymsg("[title=\"quillo-scaled\"] move to output HEADLESS-2");
    swaymsg("[title=\"quillo-scaled\"] move absolute position 2100 100");
    ASSERT_TRUE(test::waitUntil([&] {
        const auto p = placeOf("quillo-scaled");
        return window.painted && p && p->second == "HEADLESS-2" && p->first.topLeft() == QPoint(2100, 100);
    }));
    const auto place = placeOf("quillo-scaled");

    // The compositor shows the window's new frame at scale 2 a moment after it is drawn: stills are taken
    // until it is there.
    const QPoint centre = (place->first.center() - right->geometry().topLeft()) * 2;
    QList<ScreenGrab> grabs;
    test::waitUntil([&] {
        grabs = grabAll(platform.screenGrabber(), {"HEADLESS-1", "HEADLESS-2"});
        return grabs.size() == 2 && grabs[1].ok() && grabs[1].image.rect().contains(centre) &&
               QColor(grabs[1].image.pixel(centre)).rgb() == QColor(40, 90, 220).rgb();
    });
    ASSERT_EQ(grabs.size(), 2);
    ASSERT_TRUE(grabs[0].ok() && grabs[1].ok());
    EXPECT_EQ(grabs[0].image.size(), QSize(1920, 1080));
    EXPECT_EQ(grabs[1].image.size(), QSize(2560, 1440));
    EXPECT_EQ(grabs[1].display, "HEADLESS-2");
    expectSwatch(grabs[1].image, place->first.translated(-right->geometry().topLeft()), 2.0,
                 QColor(40, 90, 220));
}
