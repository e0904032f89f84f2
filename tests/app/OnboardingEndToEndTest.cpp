// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// A first start as a new user makes it: onboarding opens, every step is passed with the keyboard and the
// mouse, and what was chosen is stored and works.
#include "app/EndToEndSession.h"

namespace {

using namespace quillo::test;
using OnboardingEndToEndTest = EndToEndTest;

constexpr QSize onboardingSize(560, 440);

std::optional<QRect> onboardingWindow()
{
    return waitForWindow(anyRole, [](const QRect &r) { return r.size() == onboardingSize; });
}

// Shown, drawn in full and with the keyboard focus, so that keys sent from then on reach it.
std::optional<QRect> onboardingReady()
{
    const std::optional<QRect> window =
        waitForFocusedWindow(anyRole, [](const QRect &r) { return r.size() == onboardingSize; });
    return window && waitForDrawn(*window) ? window : std::nullopt;
}

// What the user does in the window, done once what it changes has been drawn in full (the next step
// fades in, a choice lights up, a recorder takes the keys).
void clickAt(const QRect &window, const QPoint &at)
{
    EXPECT_TRUE(waitForRedrawn(window,
                               [&] {
                                   xdotool({QStringLiteral("mousemove"), QString::number(at.x()),
                                            QString::number(at.y()), QStringLiteral("click"),
                                            QStringLiteral("1")});
                               }))
        << "the click changed nothing at " << at.x() << "," << at.y();
}

void key(const QRect &window, const QString &keys)
{
    EXPECT_TRUE(waitForRedrawn(window,
                               [&] {
                                   xdotool({QStringLiteral("key"), keys});
                               }))
        << "the window did not change on " << keys.toStdString();
}

QJsonObject storedSettings(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object() : QJsonObject();
}

TEST_F(OnboardingEndToEndTest, ANewUserGoesThroughEveryStepAndTheChoicesHold)
{
    const QString settingsFile = m_root.filePath(QStringLiteral("config/Quillo/settings.json"));
    startQuillo(m_quillo, {});
    ASSERT_TRUE(onboardingWindow()) << "no onboarding on the first start";
    const std::optional<QRect> window = onboardingReady();
    ASSERT_TRUE(window) << "the onboarding window never took the focus";
    saveScreenshot(QStringLiteral("onboarding-e2e-welcome.png"));

    key(*window, QStringLiteral("Return"));
    saveScreenshot(QStringLiteral("onboarding-e2e-permissions.png"));
    EXPECT_TRUE(waitUntil([&] {
        return storedSettings(settingsFile).value(QStringLiteral("onboardingResumeStep")) == 1;
    })) << "the resume point follows the steps";
    // Both permissions are granted on X11, so Continue is ready.
    key(*window, QStringLiteral("Return"));
    saveScreenshot(QStringLiteral("onboarding-e2e-shortcut.png"));
    ASSERT_TRUE(waitUntil([&] {
        return storedSettings(settingsFile).value(QStringLiteral("onboardingResumeStep")) == 3;
    })) << "not on the shortcut step";

    // The recorder sits in the middle under the header: click it, then press the new keys.
    clickAt(*window, window->topLeft() + QPoint(onboardingSize.width() / 2, 196));
    key(*window, QStringLiteral("ctrl+alt+shift+a"));
    saveScreenshot(QStringLiteral("onboarding-e2e-shortcut-recorded.png"));
    ASSERT_TRUE(waitUntil([&] {
        return storedSettings(settingsFile)
            .value(QStringLiteral("shortcut_allInOne"))
            .toString()
            .contains(u'A');
    })) << "the recorder did not store the keys: "
        << QJsonDocument(storedSettings(settingsFile)).toJson().toStdString();

    key(*window, QStringLiteral("Return"));
    saveScreenshot(QStringLiteral("onboarding-e2e-after-capture.png"));
    // "Save & copy silently", the second choice.
    clickAt(*window, window->topLeft() + QPoint(onboardingSize.width() / 2, 249));
    saveScreenshot(QStringLiteral("onboarding-e2e-after-capture-chosen.png"));
    key(*window, QStringLiteral("Return"));
    EXPECT_TRUE(waitUntil([] { return !onboardingWindow().has_value(); }, 3000))
        << "the window did not close";

    ASSERT_TRUE(waitUntil(
        [&] { return storedSettings(settingsFile).value(QStringLiteral("onboardingDone")) == true; }));
    const QJsonObject stored = storedSettings(settingsFile);
    EXPECT_FALSE(stored.contains(QStringLiteral("onboardingResumeStep")));
    EXPECT_EQ(stored.value(QStringLiteral("afterQA")), QJsonValue(false));
    EXPECT_EQ(stored.value(QStringLiteral("afterAnnotate")), QJsonValue(false));
    EXPECT_EQ(stored.value(QStringLiteral("afterCopy")), QJsonValue(true));
    EXPECT_EQ(stored.value(QStringLiteral("afterSave")), QJsonValue(true));

    // The recorded keys take a capture: the overlay, a drag, Return, and a file in the export folder.
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+shift+a")});
    ASSERT_TRUE(waitForWindow(anyRole, [](const QRect &r) { return r.size() == QSize(1920, 1080); }))
        << "the recorded shortcut opened no overlay";
    // The all-in-one overlay takes the focus instead of grabs (its bar needs clicks and keys).
    ASSERT_TRUE(waitForFocusedWindow("overlay", [](const QRect &r) { return r.size() == QSize(1920, 1080); }))
        << "the overlay never took the focus";
    EXPECT_TRUE(waitForRedrawn(QRect(0, 0, 1920, 1080), [] {
        xdotool({QStringLiteral("mousemove"), QStringLiteral("200"), QStringLiteral("200")});
        xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
        xdotool({QStringLiteral("mousemove"), QStringLiteral("300"), QStringLiteral("260")});
        xdotool({QStringLiteral("mousemove"), QStringLiteral("400"), QStringLiteral("300")});
        xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
    })) << "the drag drew no selection";
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    const QString shots = m_root.filePath(QStringLiteral("home/Pictures/Screenshots"));
    EXPECT_TRUE(waitUntil([&] {
        return !QDir(shots).entryList({QStringLiteral("*.png")}, QDir::Files).isEmpty();
    })) << "no capture in "
        << shots.toStdString();
}

TEST_F(OnboardingEndToEndTest, AQuitPartWayResumesAtTheStepShownLast)
{
    const QString settingsFile = m_root.filePath(QStringLiteral("config/Quillo/settings.json"));
    const auto resumeStep = [&] {
        return storedSettings(settingsFile).value(QStringLiteral("onboardingResumeStep"));
    };
    startQuillo(m_quillo, {});
    ASSERT_TRUE(onboardingWindow()) << "no onboarding on the first start";
    std::optional<QRect> window = onboardingReady();
    ASSERT_TRUE(window) << "the onboarding window never took the focus";
    key(*window, QStringLiteral("Return"));
    key(*window, QStringLiteral("Return"));
    ASSERT_TRUE(waitUntil([&] { return resumeStep() == 3; }));
    m_quillo.terminate();
    ASSERT_TRUE(m_quillo.waitForFinished(10000));
    EXPECT_NE(storedSettings(settingsFile).value(QStringLiteral("onboardingDone")), QJsonValue(true));

    startQuillo(m_quillo, {});
    ASSERT_TRUE(onboardingWindow()) << "no onboarding after a quit part-way";
    window = onboardingReady();
    ASSERT_TRUE(window) << "the onboarding window never took the focus";
    saveScreenshot(QStringLiteral("onboarding-e2e-resumed.png"));
    // From the shortcut step, Continue leads to the last step (from the welcome step it would lead to the
    // second).
    key(*window, QStringLiteral("Return"));
    EXPECT_TRUE(waitUntil([&] { return resumeStep() == 4; }))
        << "resumed elsewhere: " << resumeStep().toInt();
}

} // namespace
