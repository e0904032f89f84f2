// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Captures as a user takes them: the program in the tray, its default keys pressed with xdotool, the files
// read back from the export folder.
#include "app/EndToEndSession.h"
#include "app/PatternWindow.h"
#include "capture/ScreenCatalog.h"

#include <QRegularExpression>

namespace {

using namespace quillo::test;
using CaptureEndToEndTest = EndToEndTest;

constexpr QRgb rootColour = 0xff3366cc;

void paintRoot()
{
    run(QStringLiteral("xsetroot"), {QStringLiteral("-solid"), QStringLiteral("#3366cc")});
}

QStringList clipboardTargets()
{
    return run(QStringLiteral("xclip"),
               {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-t"),
                QStringLiteral("TARGETS"), QStringLiteral("-o")})
        .split(u'\n', Qt::SkipEmptyParts);
}

TEST_F(CaptureEndToEndTest, FullscreenKeySavesTheScreenUnderTheDefaultNameAndCopiesIt)
{
    paintRoot();
    writeSettings(capturingSettings());
    ASSERT_TRUE(startInTray());
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+shift+3")});
    const QStringList files = waitForExports(1);
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(QRegularExpression(QStringLiteral(R"(^Quillo \d{4}-\d{2}-\d{2} at .+\.png$)"))
                    .match(files.first())
                    .hasMatch())
        << files.first().toStdString();
    const QImage image = exportedImage(files.first());
    EXPECT_EQ(image.size(), QSize(1920, 1080));
    EXPECT_EQ(image.pixel(20, 600), rootColour) << "no overlay, flash or panel in the picture";
    EXPECT_TRUE(waitUntil([] { return clipboardTargets().contains(QStringLiteral("image/png")); }));
}

// A key a desktop binds to `quillo --capture fullscreen` starts a process per press: it hands the request to
// the running agent and loads no Qt at all (the dynamic loader's own record of what it mapped).
TEST_F(CaptureEndToEndTest, AHandedOverCommandSavesTheScreenAndLoadsNoQtLibrary)
{
    paintRoot();
    writeSettings(capturingSettings());
    ASSERT_TRUE(startInTray());
    QProcess command;
    QProcessEnvironment environment = m_environment;
    const QString record = m_root.filePath(QStringLiteral("loaded"));
    environment.insert(QStringLiteral("LD_DEBUG"), QStringLiteral("files"));
    environment.insert(QStringLiteral("LD_DEBUG_OUTPUT"), record);
    command.setProcessEnvironment(environment);
    command.start(QStringLiteral(QUILLO_BINARY), {QStringLiteral("--capture"), QStringLiteral("fullscreen")});
    ASSERT_TRUE(command.waitForStarted());
    const qint64 pid = command.processId(); // gone once it has finished
    ASSERT_TRUE(command.waitForFinished(10000));
    EXPECT_EQ(command.exitCode(), 0) << command.readAllStandardError().toStdString();
    const QStringList files = waitForExports(1);
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(exportedImage(files.first()).pixel(20, 600), rootColour);

    QFile loaded(record + QLatin1Char('.') + QString::number(pid));
    ASSERT_TRUE(loaded.open(QIODevice::ReadOnly)) << "the loader wrote no record";
    const QByteArray mapped = loaded.readAll();
    const struct
    {
        const char *library;
        bool expected;
    } rows[] = {
        {"libc.so", true},        {"libQt6Core.so", false},      {"libQt6Network.so", false},
        {"libicu", false},        {"libQt6Gui.so", false},       {"libQt6Widgets.so", false},
        {"libQt6DBus.so", false}, {"libxcb.so", false},          {"libwayland-client", false},
        {"/platforms/", false},   {"libquillo_agent.so", false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.library);
        EXPECT_EQ(mapped.contains(row.library), row.expected);
    }
}

TEST_F(CaptureEndToEndTest, TheDefaultBackgroundFramesEveryCapture)
{
    paintRoot();
    QJsonObject settings = capturingSettings();
    settings.remove(QStringLiteral("bgAuto")); // "Last used": the built-in gradient recipe, 64 points around
    writeSettings(settings);
    ASSERT_TRUE(startInTray());
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+shift+3")});
    const QStringList files = waitForExports(1);
    ASSERT_EQ(files.size(), 1);
    const QImage image = exportedImage(files.first());
    EXPECT_EQ(image.size(), QSize(1920 + 128, 1080 + 128));
    EXPECT_NE(image.pixel(10, 10), rootColour) << "the gradient around the screenshot";
    EXPECT_EQ(image.pixel(64 + 20, 64 + 600), rootColour) << "the screenshot itself, unscaled";
}

TEST_F(CaptureEndToEndTest, AQuickAccessCardAppearsWithoutTakingTheFocus)
{
    PatternWindow focused(QRect(600, 200, 400, 300), true);
    focused.requestActivate();
    ASSERT_TRUE(waitUntil(
        [] { return !run(QStringLiteral("xdotool"), {QStringLiteral("getactivewindow")}).isEmpty(); }));
    const QString active = run(QStringLiteral("xdotool"), {QStringLiteral("getactivewindow")});
    writeSettings(capturingSettings());
    ASSERT_TRUE(startInTray());
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+shift+3")});
    // "Bottom left" by default.
    const std::optional<QRect> card = waitForSettledWindow(
        "hud", [](const QRect &r) { return r.left() < 150 && r.bottom() > 850 && r.width() < 500; });
    ASSERT_TRUE(card) << "no card";
    saveScreenshot(QStringLiteral("quick-access-card-live.png"));
    EXPECT_EQ(run(QStringLiteral("xdotool"), {QStringLiteral("getactivewindow")}), active);
}

// The clipboard's PNG (null when it holds none).
QImage clipboardImage()
{
    QProcess xclip;
    xclip.start(QStringLiteral("xclip"),
                {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-t"),
                 QStringLiteral("image/png"), QStringLiteral("-o")});
    xclip.waitForFinished(5000);
    return QImage::fromData(xclip.readAllStandardOutput(), "PNG");
}

// When the clipboard's owner took it: a new copy changes it.
QByteArray clipboardTimestamp()
{
    QProcess xclip;
    xclip.start(QStringLiteral("xclip"),
                {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-t"),
                 QStringLiteral("TIMESTAMP"), QStringLiteral("-o")});
    xclip.waitForFinished(5000);
    return xclip.readAllStandardOutput();
}

TEST_F(CaptureEndToEndTest, AFailedSaveIsShownAndOurToastNeverAppearsInACapture)
{
    paintRoot();
    // A file where the export folder should be: every save fails.
    QFile blocker(m_root.filePath(QStringLiteral("home/blocked")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QJsonObject settings = capturingSettings();
    settings.insert(QStringLiteral("exportLoc"), m_root.filePath(QStringLiteral("home/blocked/Export")));
    writeSettings(settings);
    ASSERT_TRUE(startInTray());
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+shift+3")});
    // The toast sits at the bottom of the display, centred (the flash covers the whole display); it rises
    // into place.
    const auto isToast = [](const QRect &r) {
        return r.bottom() > 900 && r.height() < 200 && std::abs(r.center().x() - 960) < 50;
    };
    // The first copy is on the clipboard; the second one replaces it, taken while the toast shows. The
    // clipboard is read first: on a busy machine reading it can outlast the toast.
    ASSERT_TRUE(waitUntil([] { return !clipboardImage().isNull(); }));
    const QByteArray firstCopy = clipboardTimestamp();
    ASSERT_TRUE(waitForWindow("hud", isToast));
    const std::optional<QRect> toast = waitForSettledWindow("hud", isToast);
    ASSERT_TRUE(toast) << "no toast for the failed save among "
                       << QDebug::toString(visibleWindows()).toStdString();
    ASSERT_TRUE(visibleWindows().contains(*toast)) << "the toast is on screen";
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+shift+3")});
    ASSERT_TRUE(waitUntil([&] { return clipboardTimestamp() != firstCopy; })) << "the copy still happens";
    saveScreenshot(QStringLiteral("save-failed-toast.png"));
    const QImage copied = clipboardImage();
    ASSERT_FALSE(copied.isNull());
    for (const QPoint probe : {toast->center(), toast->topLeft() + QPoint(2, 2), QPoint(20, 600)})
        EXPECT_EQ(copied.pixel(probe), rootColour) << probe.x() << "," << probe.y();
}

TEST_F(CaptureEndToEndTest, CaptureFullscreenFromTheMenu)
{
    writeSettings(capturingSettings());
    const std::optional<QRect> icon = startInTray();
    ASSERT_TRUE(icon);
    ASSERT_TRUE(openStatusMenu(*icon, [](const QRect &r) { return r.height() >= 400; }));
    // All-In-One, Capture Area, Capture Fullscreen.
    for (int i = 0; i < 3; ++i)
        xdotool({QStringLiteral("key"), QStringLiteral("Down")});
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    const QStringList files = waitForExports(1);
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(exportedImage(files.first()).size(), QSize(1920, 1080));
}

TEST_F(CaptureEndToEndTest, PreviousAreaAndSelfTimer)
{
    paintRoot();
    const quint32 display = quillo::ScreenCatalog::displayID(QGuiApplication::primaryScreen()->name());
    QJsonObject settings = capturingSettings();
    settings.insert(QStringLiteral("shortcut_capturePrevious"), QStringLiteral("Ctrl+Shift+6"));
    settings.insert(QStringLiteral("shortcut_selfTimer"), QStringLiteral("Ctrl+Shift+7"));
    settings.insert(QStringLiteral("timerInt"), QStringLiteral("3 seconds"));
    settings.insert(
        QStringLiteral("prevArea"),
        QJsonObject{{QStringLiteral("displayID"), qint64(display)},
                    {QStringLiteral("rect"), QJsonArray{QJsonArray{100, 150}, QJsonArray{300, 200}}}});
    writeSettings(settings);
    ASSERT_TRUE(startInTray());

    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+shift+6")});
    QStringList files = waitForExports(1);
    ASSERT_EQ(files.size(), 1);
    const QImage area = exportedImage(files.first());
    EXPECT_EQ(area.size(), QSize(300, 200));
    EXPECT_EQ(area.pixel(150, 100), rootColour);

    xdotool({QStringLiteral("mousemove"), QStringLiteral("900"), QStringLiteral("500")});
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+shift+7")});
    // The countdown disc in the middle of the display under the pointer.
    EXPECT_TRUE(waitForSettledWindow("hud", [](const QRect &r) {
        return r.width() == r.height() && r.width() >= 160 && r.contains(QPoint(960, 540));
    })) << "no countdown";
    saveScreenshot(QStringLiteral("self-timer-countdown.png"));
    files = waitForExports(2, 15000);
    ASSERT_EQ(files.size(), 2);
    QList<QSize> sizes;
    for (const QString &name : files)
        sizes << exportedImage(name).size();
    EXPECT_TRUE(sizes.contains(QSize(1920, 1080)))
        << "the whole display under the pointer after the countdown";
}

} // namespace
