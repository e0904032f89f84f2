// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The settings window of the real program, opened from the tray menu as a user would, and a setting changed
// in it reaching the desktop.
#include "app/EndToEndSession.h"

#include <QColor>
#include <QImage>

namespace {

using namespace quillo::test;
using SettingsEndToEndTest = EndToEndTest;

// The switch of the first row, "Launch Quillo at login": the first accent-coloured pixels in the page column
// (nothing above it uses the accent while it is on).
std::optional<QPoint> firstSwitch(const QImage &window, int columnLeft)
{
    for (int y = 30; y < std::min(window.height(), 240); ++y) {
        for (int x = columnLeft; x < window.width(); ++x) {
            const QColor c = window.pixelColor(x, y);
            if (c.blue() > 150 && c.blue() > c.red() + 60)
                return QPoint(x + 6, y + 6);
        }
    }
    return std::nullopt;
}

TEST_F(SettingsEndToEndTest, TheMenuOpensGeneralWhereLaunchAtLoginRemovesTheAutostartEntry)
{
    // Past onboarding; no "login" yet, so this first start turns launching at login on.
    QJsonObject settings = capturingSettings();
    settings.remove(QStringLiteral("login"));
    writeSettings(settings);
    const QString autostart = m_root.filePath(QStringLiteral("config/autostart/quillo.desktop"));
    const std::optional<QRect> icon = startInTray();
    ASSERT_TRUE(icon) << "no tray icon appeared";
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(autostart); }))
        << "the first start did not ask to start at login";

    ASSERT_TRUE(openStatusMenu(*icon, [](const QRect &r) { return r.height() >= 400; }))
        << "the menu did not open";
    // From the top, Up reaches "Quit Quillo" and a second Up "Settings…".
    xdotool({QStringLiteral("key"), QStringLiteral("Up")});
    xdotool({QStringLiteral("key"), QStringLiteral("Up")});
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    // Narrower than a display: the overlay's windows, made ready ahead of a capture, are as big as one.
    const std::optional<QRect> window = waitForSettledWindow(
        anyRole, [](const QRect &r) { return r.width() >= 720 && r.width() < 1000 && r.height() >= 520; });
    ASSERT_TRUE(window) << "the settings window did not open";
    // The sidebar is 210 points wide; the page column starts right of it.
    std::optional<QPoint> toggle;
    ASSERT_TRUE(waitUntil([&] {
        toggle = firstSwitch(screenPixels(*window), 220);
        return toggle.has_value();
    })) << "no switch that is on in the page";
    saveScreenshot(QStringLiteral("settings-e2e-general.png"));
    const QPoint at = window->topLeft() + *toggle;
    xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
             QStringLiteral("click"), QStringLiteral("1")});
    EXPECT_TRUE(waitUntil([&] { return !QFile::exists(autostart); })) << "the autostart entry is still there";
    EXPECT_TRUE(waitUntil([&] {
        QFile file(m_root.filePath(QStringLiteral("config/Quillo/settings.json")));
        return file.open(QIODevice::ReadOnly) &&
               QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("login")) ==
                   QJsonValue(false);
    })) << "the setting was not stored";
    EXPECT_TRUE(waitForDrawn(*window)) << "the switch never came to rest";
    saveScreenshot(QStringLiteral("settings-e2e-login-off.png"));
}

} // namespace
