// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Ask Claude as a user meets it, against the quillo-fake-api stand-in for the maker's server: the shortcut
// over an area opens the window, a chip asks, "Thinking…" gives way to an answer that grows, Think harder
// answers with the Opus label, closing mid-answer drops the server's connection, and the Claude settings
// page shows the quota. What the windows say is read off the screen.
#include "app/EndToEndSession.h"
#include "text/TextRecognizer.h"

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

    // The lines of text on the screen inside rect, with their boxes in global coordinates.
    static QList<std::pair<QString, QRectF>> readScreen(const QRect &rect)
    {
        QList<std::pair<QString, QRectF>> lines;
        const std::optional<quillo::TextRecognizer::Result> read =
            quillo::TextRecognizer::recognize(screenPixels(rect), false, {}, true);
        if (!read)
            return lines;
        for (const quillo::TextRecognizer::Line &line : read->lines) {
            const QRectF box(line.box.x() * rect.width(), line.box.y() * rect.height(),
                             line.box.width() * rect.width(), line.box.height() * rect.height());
            lines.append({line.text, box.translated(rect.topLeft())});
        }
        return lines;
    }

    static std::optional<QPoint> waitForText(const QRect &rect, const QString &text, int timeoutMs = 15000)
    {
        std::optional<QPoint> found;
        waitUntil(
            [&] {
                // Where in its line the text stands: a line may hold two buttons' titles.
                for (const auto &[line, box] : readScreen(rect)) {
                    const qsizetype at = line.indexOf(text, 0, Qt::CaseInsensitive);
                    if (at < 0)
                        continue;
                    const double middle = (at + text.size() / 2.0) / std::max<qsizetype>(line.size(), 1);
                    found = QPoint(int(box.left() + middle * box.width()), int(box.center().y()));
                }
                return found.has_value();
            },
            timeoutMs);
        return found;
    }

    static void click(QPoint at)
    {
        xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                 QStringLiteral("click"), QStringLiteral("1")});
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
    click(*chip);

    EXPECT_TRUE(waitForText(*window, QStringLiteral("Thinking"), 5000)) << "before the first fragment";
    EXPECT_TRUE(waitForText(*window, QStringLiteral("The picture shows"))) << "the answer begins";
    EXPECT_TRUE(waitForText(*window, QStringLiteral("Nothing is wrong"), 30000)) << "and grows to its end";
    EXPECT_TRUE(waitForText(*window, QStringLiteral("Ask a follow-up"))) << "the field's placeholder";
    saveScreenshot(QStringLiteral("ask-claude-e2e-answer.png"));

    // In the left half: the row's other button, Copy answer, stands far to the right on the same line.
    const QRect leftHalf(window->topLeft(), QSize(window->width() / 2, window->height()));
    const std::optional<QPoint> harder = waitForText(leftHalf, QStringLiteral("Think harder"));
    ASSERT_TRUE(harder);
    click(*harder);
    EXPECT_TRUE(waitForText(*window, QStringLiteral("Thinking"), 5000));
    EXPECT_TRUE(waitForText(*window, QStringLiteral("Opus"), 30000)) << "the deep answer's label";
    EXPECT_TRUE(waitForText(*window, QStringLiteral("Looking closer"), 30000));
    EXPECT_TRUE(waitForText(*window, QStringLiteral("0000ff"), 30000)) << "the deep answer to its end";
    saveScreenshot(QStringLiteral("ask-claude-e2e-deep.png"));

    // A follow-up, and the window closed while its answer is on its way.
    click({window->center().x(), window->bottom() - 30});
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
    click(icon->center());
    const std::optional<QRect> menu =
        waitForWindow(anyRole, [](const QRect &r) { return r.height() >= 400; });
    ASSERT_TRUE(menu);
    const std::optional<QPoint> item = waitForText(*menu, QStringLiteral("Settings"));
    ASSERT_TRUE(item);
    click(*item);
    const std::optional<QRect> settingsWindow = waitForWindow(
        anyRole, [](const QRect &r) { return r.width() >= 600 && r.height() >= 400; }, 15000);
    ASSERT_TRUE(settingsWindow);
    const std::optional<QPoint> tab = waitForText(*settingsWindow, QStringLiteral("Claude"));
    ASSERT_TRUE(tab);
    click(*tab);
    EXPECT_TRUE(
        waitForText(*settingsWindow, QStringLiteral("12 of 60 questions left this month, plus 5 extra")));
    saveScreenshot(QStringLiteral("ask-claude-e2e-settings.png"));
}

} // namespace
