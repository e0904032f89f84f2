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

void clickAt(const QPoint &at)
{
    xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
             QStringLiteral("click"), QStringLiteral("1")});
}

void key(const QString &keys)
{
    xdotool({QStringLiteral("key"), keys});
    QThread::msleep(400); // the next step fades in before the picture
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
    const std::optional<QRect> window = onboardingWindow();
    ASSERT_TRUE(window) << "no onboarding on the first start";
    QThread::msleep(600);
    saveScreenshot(QStringLiteral("onboarding-e2e-welcome.png"));

    key(QStringLiteral("Return"));
    saveScreenshot(QStringLiteral("onboarding-e2e-permissions.png"));
    EXPECT_TRUE(waitUntil([&] {
        return storedSettings(settingsFile).value(QStringLiteral("onboardingResumeStep")) == 1;
    })) << "the resume point follows the steps";
    // Both permissions are granted on X11, so Continue is ready.
    key(QStringLiteral("Return"));
    saveScreenshot(QStringLiteral("onboarding-e2e-shortcut.png"));
    ASSERT_TRUE(waitUntil([&] {
        return storedSettings(settingsFile).value(QStringLiteral("onboardingResumeStep")) == 3;
    })) << "not on the shortcut step";

    // The recorder sits in the middle under the header: click it, then press the new keys.
    clickAt(window->topLeft() + QPoint(onboardingSize.width() / 2, 196));
    QThread::msleep(300);
    key(QStringLiteral("ctrl+alt+shift+a"));
    saveScreenshot(QStringLiteral("onboarding-e2e-shortcut-recorded.png"));
    ASSERT_TRUE(waitUntil([&] {
        return storedSettings(settingsFile)
            .value(QStringLiteral("shortcut_allInOne"))
            .toString()
            .contains(u'A');
    })) << "the recorder did not store the keys: "
        << QJsonDocument(storedSettings(settingsFile)).toJson().toStdString();

    key(QStringLiteral("Return"));
    saveScreenshot(QStringLiteral("onboarding-e2e-after-capture.png"));
    // "Save & copy silently", the second choice.
    clickAt(window->topLeft() + QPoint(onboardingSize.width() / 2, 249));
    QThread::msleep(300);
    saveScreenshot(QStringLiteral("onboarding-e2e-after-capture-chosen.png"));
    key(QStringLiteral("Return"));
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
    xdotool({QStringLiteral("mousemove"), QStringLiteral("200"), QStringLiteral("200")});
    xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
    xdotool({QStringLiteral("mousemove"), QStringLiteral("300"), QStringLiteral("260")});
    xdotool({QStringLiteral("mousemove"), QStringLiteral("400"), QStringLiteral("300")});
    xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
    QThread::msleep(300);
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
    QThread::msleep(400);
    key(QStringLiteral("Return"));
    key(QStringLiteral("Return"));
    ASSERT_TRUE(waitUntil([&] { return resumeStep() == 3; }));
    m_quillo.terminate();
    ASSERT_TRUE(m_quillo.waitForFinished(10000));
    EXPECT_NE(storedSettings(settingsFile).value(QStringLiteral("onboardingDone")), QJsonValue(true));

    startQuillo(m_quillo, {});
    ASSERT_TRUE(onboardingWindow()) << "no onboarding after a quit part-way";
    QThread::msleep(400);
    saveScreenshot(QStringLiteral("onboarding-e2e-resumed.png"));
    // From the shortcut step, Continue leads to the last step (from the welcome step it would lead to the
    // second).
    key(QStringLiteral("Return"));
    EXPECT_TRUE(waitUntil([&] { return resumeStep() == 4; }))
        << "resumed elsewhere: " << resumeStep().toInt();
}

} // namespace
