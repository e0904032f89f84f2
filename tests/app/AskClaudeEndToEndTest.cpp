// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Ask Claude as a user meets it, against the quillo-fake-api stand-in for the maker's server: the shortcut
// over an area opens the window, a chip asks, "Thinking…" gives way to an answer that grows, Think harder
// answers with the Opus label, closing mid-answer drops the server's connection, and the Claude settings
// page shows the quota. What the windows say is read off the screen.
#include "app/ScreenText.h"

namespace {

using namespace quillo::test;

class AskClaudeEndToEndTest : public EndToEndTest
{
protected:
    void SetUp() override
    {
        EndToEndTest::SetUp();
        // The first piece of each answer waits, so that "Thinking…" can be seen.
        m_api.start(QStringLiteral(QUILLO_FAKE_API), {QStringLiteral("--piece-ms"), QStringLiteral("25"),
                                                      QStringLiteral("--first-ms"), QStringLiteral("2500")});
        ASSERT_TRUE(m_api.waitForReadyRead(10000)) << "quillo-fake-api did not start";
        const QString origin = QString::fromUtf8(m_api.readLine()).trimmed();
        ASSERT_TRUE(origin.startsWith(QStringLiteral("http://127.0.0.1:"))) << origin.toStdString();
        m_environment.insert(QStringLiteral("QUILLO_API_BASE"), origin);
    }

    void TearDown() override
    {
        EndToEndTest::TearDown();
        m_api.kill();
        m_api.waitForFinished();
    }

    QString apiOutput()
    {
        m_apiOutput += QString::fromUtf8(m_api.readAllStandardOutput());
        return m_apiOutput;
    }

    std::optional<QRect> openAskClaude()
    {
        QJsonObject settings = capturingSettings();
        settings.insert(QStringLiteral("shortcut_askClaude"), QStringLiteral("Ctrl+Shift+8"));
        writeSettings(settings);
        if (!startInTray())
            return std::nullopt;
        xdotool({QStringLiteral("key"), QStringLiteral("ctrl+shift+8")});
        if (!overlayHoldsInput())
            return std::nullopt;
        drag({400, 300}, {900, 600});
        xdotool({QStringLiteral("key"), QStringLiteral("Return")});
        return waitForWindow(
            anyRole, [](const QRect &r) { return r.size() == QSize(560, 640); }, 20000);
    }

    QProcess m_api;
    QString m_apiOutput;
};

TEST_F(AskClaudeEndToEndTest, AnAreaAskedAboutIsAnsweredAsItStreams)
{
    const std::optional<QRect> window = openAskClaude();
    ASSERT_TRUE(window) << "the Ask Claude window did not open";
    EXPECT_TRUE(waitForText(*window, QStringLiteral("12 of 60 questions left"))) << "the quota line";
    const std::optional<QPoint> chip = waitForText(*window, QStringLiteral("Explain what"));
    ASSERT_TRUE(chip) << "the first suggestion";
    saveScreenshot(QStringLiteral("ask-claude-e2e-new.png"));
    clickAt(*chip);

    EXPECT_TRUE(waitForText(*window, QStringLiteral("Thinking"), 5000)) << "before the first fragment";
    EXPECT_TRUE(waitForText(*window, QStringLiteral("The picture shows"))) << "the answer begins";
    EXPECT_TRUE(waitForText(*window, QStringLiteral("Nothing is wrong"), 30000)) << "and grows to its end";
    EXPECT_TRUE(waitForText(*window, QStringLiteral("Ask a follow-up"))) << "the field's placeholder";
    saveScreenshot(QStringLiteral("ask-claude-e2e-answer.png"));

    // In the left half: the row's other button, Copy answer, stands far to the right on the same line.
    const QRect leftHalf(window->topLeft(), QSize(window->width() / 2, window->height()));
    const std::optional<QPoint> harder = waitForText(leftHalf, QStringLiteral("Think harder"));
    ASSERT_TRUE(harder);
    clickAt(*harder);
    EXPECT_TRUE(waitForText(*window, QStringLiteral("Thinking"), 5000));
    EXPECT_TRUE(waitForText(*window, QStringLiteral("Opus"), 30000)) << "the deep answer's label";
    EXPECT_TRUE(waitForText(*window, QStringLiteral("Looking closer"), 30000));
    EXPECT_TRUE(waitForText(*window, QStringLiteral("0000ff"), 30000)) << "the deep answer to its end";
    saveScreenshot(QStringLiteral("ask-claude-e2e-deep.png"));

    // A follow-up, and the window closed while its answer is on its way.
    clickAt({window->center().x(), window->bottom() - 30});
    xdotool({QStringLiteral("type"), QStringLiteral("And the colours?")});
    // Return sends once the deep answer's stream has ended (its last events follow the last words).
    ASSERT_TRUE(waitUntil(
        [&] {
            xdotool({QStringLiteral("key"), QStringLiteral("Return")});
            return waitForText(*window, QStringLiteral("Thinking"), 1500).has_value();
        },
        15000));
    EXPECT_FALSE(apiOutput().contains(QStringLiteral("stream left by client")));
    xdotool({QStringLiteral("key"), QStringLiteral("alt+F4")});
    EXPECT_TRUE(
        waitUntil([&] { return apiOutput().contains(QStringLiteral("stream left by client")); }, 10000))
        << "the server's connection was dropped";
    EXPECT_TRUE(waitUntil([] {
        return !waitForWindow(
            anyRole, [](const QRect &r) { return r.size() == QSize(560, 640); }, 100);
    })) << "the window closed";
}

TEST_F(AskClaudeEndToEndTest, TheClaudePageShowsTheQuota)
{
    writeSettings(capturingSettings());
    const std::optional<QRect> icon = startInTray();
    ASSERT_TRUE(icon);
    clickAt(icon->center());
    const std::optional<QRect> menu =
        waitForWindow(anyRole, [](const QRect &r) { return r.height() >= 400; });
    ASSERT_TRUE(menu);
    const std::optional<QPoint> item = waitForText(*menu, QStringLiteral("Settings"));
    ASSERT_TRUE(item);
    clickAt(*item);
    const std::optional<QRect> settingsWindow = waitForWindow(
        anyRole, [](const QRect &r) { return r.width() >= 600 && r.height() >= 400; }, 15000);
    ASSERT_TRUE(settingsWindow);
    const std::optional<QPoint> tab = waitForText(*settingsWindow, QStringLiteral("Claude"));
    ASSERT_TRUE(tab);
    clickAt(*tab);
    EXPECT_TRUE(
        waitForText(*settingsWindow, QStringLiteral("12 of 60 questions left this month, plus 5 extra")));
    saveScreenshot(QStringLiteral("ask-claude-e2e-settings.png"));
}

} // namespace
