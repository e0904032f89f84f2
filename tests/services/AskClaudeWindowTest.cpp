// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The Ask Claude window used as a user would: chips and placeholders, the send button as the draft changes,
// Copy answer, Think harder only where it may run, the answer's Markdown, and pictures in both schemes.
#include "services/AskClaudeWindow.h"
#include "services/AskClaudeAnswerView.h"
#include "services/AskClaudeInput.h"
#include "services/AskClaudeMarkdown.h"
#include "services/AskClaudeModel.h"
#include "services/AskClaudeTurnView.h"
#include "services/FakeClaudeApi.h"
#include "support/FakeWindowSystem.h"
#include "support/WaitUntil.h"
#include "ui/KitAppearance.h"
#include "ui/StyledButton.h"
#include "ui/Theme.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QTest>
#include <QTextDocument>

#include <limits>

#include <gtest/gtest.h>

namespace quillo {
namespace {

using test::FakeClaudeApi;

QImage picture()
{
    QImage image(800, 400, QImage::Format_RGB32);
    image.fill(QColor(30, 120, 200));
    for (int x = 0; x < 800; x += 100)
        for (int y = 0; y < 400; ++y)
            image.setPixel(x, y, qRgb(255, 255, 255));
    return image;
}

ClaudeAnswer answer(const QString &text)
{
    return {QJsonArray{QJsonObject{{"type", "text"}, {"text", text}}}, std::nullopt};
}

class AskClaudeWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        api.usageAnswer = ClaudeUsage{false, 60, 12, 5, std::nullopt};
        window = std::make_unique<AskClaudeWindow>(new AskClaudeModel(picture(), 2.0, api), windows);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    void type(const QString &text) { QTest::keyClicks(window->input(), text); }

    // Clicks send and waits for the ask to reach the client.
    void clickSend()
    {
        const qsizetype before = api.sent.size();
        QTest::mouseClick(window->sendButton(), Qt::LeftButton);
        ASSERT_TRUE(test::waitUntil([&] { return api.sent.size() > before; }));
    }

    // Waits until the window has drawn the turn's latest state.
    AskClaudeTurnView *turn(int index)
    {
        EXPECT_TRUE(
            test::waitUntil([&] { return window->turnViews().size() > index && !window->redrawPending(); }));
        return window->turnViews().value(index);
    }

    FakeClaudeApi api;
    test::FakeWindowSystem windows;
    std::unique_ptr<AskClaudeWindow> window;
};

TEST_F(AskClaudeWindowTest, ChipsAndPlaceholdersUntilTheFirstQuestion)
{
    QStringList titles;
    for (StyledButton *chip : window->chips())
        titles << chip->text();
    EXPECT_EQ(titles,
              QStringList({"Explain what's on screen", "What's wrong here and how do I fix it?",
                           "Extract the data as a table", "Summarize the text", "Translate to English"}));
    EXPECT_EQ(window->input()->placeholderText(), QString::fromUtf8("Ask about this screenshot…"));
    EXPECT_FALSE(window->sendButton()->isEnabled());
    ASSERT_TRUE(test::waitUntil([&] { return !window->usageLabel()->text().isEmpty(); }));
    EXPECT_EQ(window->usageLabel()->text(), "12 of 60 questions left this month, plus 5 extra");
    EXPECT_TRUE(window->usageLabel()->isVisible());
    EXPECT_EQ(window->focusWidget(), window->input()) << "the field has the keyboard as the window opens";

    type("typed");
    QTest::mouseClick(window->chips()[3], Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil([&] { return api.sent.size() == 1; }));
    EXPECT_EQ(window->model().turns()[0].question, "Summarize the text");
    EXPECT_EQ(window->input()->toPlainText(), QString()) << "the chip's question empties the draft";
    EXPECT_FALSE(window->chips()[0]->isVisible());
    EXPECT_EQ(window->input()->placeholderText(), QString::fromUtf8("Ask a follow-up…"));
    EXPECT_TRUE(turn(0)->showsThinking());
    api.last().text("Growing");
    EXPECT_FALSE(turn(0)->showsThinking());
    EXPECT_TRUE(turn(0)->answerView()->text().contains("Growing"));
}

TEST_F(AskClaudeWindowTest, SendIsEnabledByTextAndLineBreaksButNotBySpaces)
{
    type("   \t ");
    EXPECT_FALSE(window->sendButton()->isEnabled()) << "spaces and tabs only";
    QTest::keyClick(window->input(), Qt::Key_Return);
    EXPECT_TRUE(window->model().turns().isEmpty()) << "Return with a blank draft does nothing";
    window->input()->clear();
    QTest::keyClick(window->input(), Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(window->input()->toPlainText(), "\n");
    EXPECT_TRUE(window->sendButton()->isEnabled()) << "a line break counts for the button";
    QTest::mouseClick(window->sendButton(), Qt::LeftButton);
    EXPECT_TRUE(window->model().turns().isEmpty()) << "...and the model ignores it";

    window->input()->clear();
    type("What is this?");
    EXPECT_TRUE(window->sendButton()->isEnabled());
    QTest::keyClick(window->input(), Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([&] { return api.sent.size() == 1; }));
    EXPECT_FALSE(window->sendButton()->isEnabled()) << "busy";
    type("next");
    EXPECT_FALSE(window->sendButton()->isEnabled()) << "still busy";
    api.last().finish(answer("ok"));
    EXPECT_TRUE(window->sendButton()->isEnabled());
}

TEST_F(AskClaudeWindowTest, CopyAnswerCopiesTheMarkdownAndThinkHarderSitsOnlyOnTheLastStandardAnswer)
{
    type("first");
    clickSend();
    api.last().text("**Bold** and `code`");
    api.last().finish(answer("**Bold** and `code`"));
    EXPECT_TRUE(turn(0)->thinkHarderButton()->isVisible());

    type("second");
    clickSend();
    EXPECT_FALSE(turn(0)->thinkHarderButton()->isVisible()) << "only the last turn offers it";
    EXPECT_FALSE(turn(1)->thinkHarderButton()->isVisible()) << "not while nothing has arrived";
    api.last().text("Plain");
    EXPECT_FALSE(turn(1)->thinkHarderButton()->isVisible()) << "not while it streams";
    api.last().finish(answer("Plain"));
    EXPECT_TRUE(turn(1)->thinkHarderButton()->isVisible());

    QTest::mouseClick(turn(0)->copyButton(), Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "**Bold** and `code`") << "an earlier turn, as Markdown";

    QTest::mouseClick(turn(1)->thinkHarderButton(), Qt::LeftButton);
    ASSERT_EQ(api.sent.size(), 3u);
    EXPECT_EQ(api.sent.last().tier, ClaudeTier::deep);
    EXPECT_TRUE(turn(1)->showsThinking());
    api.last().text("Deeper");
    api.last().finish(answer("Deeper"));
    EXPECT_TRUE(turn(1)->deepLabel()->isVisible());
    EXPECT_EQ(turn(1)->deepLabel()->text(), "Claude Opus 5.5");
    EXPECT_FALSE(turn(1)->thinkHarderButton()->isVisible());

    type("third");
    clickSend();
    api.last().finish(ClaudeError::http(502, "<b>bad</b> gateway"));
    EXPECT_TRUE(turn(2)->errorLabel()->isVisible());
    EXPECT_EQ(turn(2)->errorLabel()->text(), "Ask Claude failed (502): <b>bad</b> gateway");
    EXPECT_EQ(turn(2)->errorLabel()->textFormat(), Qt::PlainText) << "the server's words are no markup";
    EXPECT_FALSE(turn(2)->copyButton()->isVisible());
}

TEST_F(AskClaudeWindowTest, StopAndACutAnswerKeepTheTextMarkItAndOfferRetry)
{
    type("first");
    clickSend();
    EXPECT_TRUE(window->stopButton()->isVisible()) << "Stop while the answer streams";
    EXPECT_FALSE(window->sendButton()->isVisible());
    api.last().text("Half of");
    ASSERT_TRUE(test::waitUntil([&] { return turn(0)->answerView()->text().contains("Half of"); }));
    QTest::mouseClick(window->stopButton(), Qt::LeftButton);
    EXPECT_FALSE(window->model().busy());
    EXPECT_FALSE(window->stopButton()->isVisible());
    EXPECT_TRUE(window->sendButton()->isVisible());
    EXPECT_TRUE(turn(0)->answerView()->isVisible()) << "what arrived stays";
    EXPECT_EQ(turn(0)->errorLabel()->text(), "You stopped this answer.");
    ASSERT_TRUE(turn(0)->retryButton()->isVisible());
    EXPECT_FALSE(turn(0)->thinkHarderButton()->isVisible());

    QTest::mouseClick(turn(0)->retryButton(), Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil([&] { return api.sent.size() == 2; }));
    EXPECT_TRUE(turn(0)->showsThinking());
    EXPECT_FALSE(turn(0)->errorLabel()->isVisible());
    api.last().text("Cut off mid");
    api.last().finish(ClaudeError::interrupted());
    EXPECT_TRUE(test::waitUntil([&] { return turn(0)->errorLabel()->isVisible(); }));
    EXPECT_EQ(turn(0)->errorLabel()->text(),
              "The answer was cut off: the connection closed before Claude finished.");
    EXPECT_TRUE(turn(0)->answerView()->text().contains("Cut off mid"));
    EXPECT_TRUE(turn(0)->retryButton()->isVisible());
    QDir().mkpath(QStringLiteral(QUILLO_SCREENSHOT_DIR));
    window->grab().save(QDir(QUILLO_SCREENSHOT_DIR).filePath("ask-claude-cut-answer.png"));

    type("second");
    clickSend();
    EXPECT_FALSE(turn(0)->retryButton()->isVisible()) << "only the last turn";
    api.last().finish(ClaudeError::offline());
    EXPECT_TRUE(test::waitUntil([&] { return turn(1)->errorLabel()->isVisible(); }));
    EXPECT_FALSE(turn(1)->retryButton()->isVisible()) << "only an answer cut short is retried";
    EXPECT_FALSE(turn(1)->answerView()->isVisible());
}

TEST_F(AskClaudeWindowTest, AStreamingAnswerIsRedrawnAtMostThirtyTimesASecond)
{
    type("q");
    clickSend();
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < 300; ++i) {
        api.last().text(QStringLiteral("word "));
        if (i % 30 == 0)
            QCoreApplication::processEvents();
    }
    ASSERT_TRUE(test::waitUntil([&] { return !window->redrawPending(); }));
    const qint64 elapsed = clock.elapsed();
    EXPECT_LE(window->answerRedraws(), elapsed * AskClaudeWindow::maxRedrawsPerSecond / 1000 + 2);
    EXPECT_TRUE(turn(0)->answerView()->text().contains(QString("word ").repeated(300)));
}

TEST(AskClaudeMarkdownTest, InlineMarkdownBecomesEscapedRichText)
{
    const struct
    {
        const char *markdown;
        const char *html;
    } cases[] = {
        {"**bold** and *it* and _it_ and ~~gone~~",
         "<b>bold</b> and <i>it</i> and <i>it</i> and <s>gone</s>"},
        {"`a <b>` code", "<code>a &lt;b&gt;</code> code"},
        {"<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;"},
        {"[site](https://example.com/a?b=1&c=2)", "<a href=\"https://example.com/a?b=1&amp;c=2\">site</a>"},
        {"[run](file:///etc/passwd) [js](javascript:alert(1))",
         "[run](file:///etc/passwd) [js](javascript:alert(1))"},
        {"![x](https://example.com/p.png)", "![x](https://example.com/p.png)"},
        {"<https://example.com>", "<a href=\"https://example.com\">https://example.com</a>"},
        {"# Title\n- item\n\n  indented", "# Title\n- item\n\n  indented"},
        {"snake_case_name and 2 * 3 * 4", "snake_case_name and 2 * 3 * 4"},
        {"\\*not\\*", "*not*"},
        {"[**bold link**](http://a.example)", "<a href=\"http://a.example\"><b>bold link</b></a>"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(AskClaudeMarkdown::toHtml(QString::fromUtf8(c.markdown)),
                  "<div style=\"white-space: pre-wrap\">" + QString::fromUtf8(c.html) + "</div>")
            << c.markdown;
    }
}

// A text read as it grows resumes where what came before is settled: at every length it renders exactly as
// the whole text of that length does, whatever markers open, close or wait.
TEST(AskClaudeMarkdownTest, AGrowingTextRendersAsTheSameTextAtOnce)
{
    // A mixed text drawn from the markers and what surrounds them, the same at every run.
    const QString alphabet = QStringLiteral("*_~`[]()<>!\\ a\nb:/.h");
    QString mixed;
    quint32 seed = 7;
    for (int i = 0; i < 3000; ++i) {
        seed = seed * 1103515245u + 12345u;
        mixed += alphabet[int((seed >> 16) % quint32(alphabet.size()))];
    }
    const QString texts[] = {
        QStringLiteral("*a ").repeated(40) + QStringLiteral("b*"),
        QStringLiteral("Some **bold** and `co``de` then _it_ and ~~gone~~ [l](https://a.example/x) "
                       "<https://b.example> snake_case_name \\* ![i](https://c.example/p.png) end"),
        QStringLiteral("`a``b```c`` [x [y](https://d.example) <a <https://e.example>"),
        mixed,
    };
    for (const QString &text : texts) {
        AskClaudeMarkdown::Progress progress;
        for (qsizetype length = 1; length <= text.size(); length += 3) {
            const QStringView part = QStringView(text).first(length);
            ASSERT_EQ(AskClaudeMarkdown::inlineHtml(part, progress), AskClaudeMarkdown::inlineHtml(part))
                << text.left(60).toStdString() << " at " << length;
        }
    }
}

// A streaming answer's new end is appended to what shows: the result is what the whole answer shows at once,
// whether the end extends a run, keeps spaces and line breaks, or closes a span opened earlier (which redraws
// the earlier text), and when the text is replaced.
TEST(AskClaudeAnswerViewTest, AGrowingAnswerShowsWhatTheWholeAnswerShows)
{
    const QStringList growths[] = {
        {"Plain", "Plain words", "Plain words  spaced\n", "Plain words  spaced\n\n\tnext line"},
        {"Some *emph", "Some *emphasis* and", "Some *emphasis* and **bold", "Some *emphasis* and **bold**"},
        {"A [link", "A [link](https://exa", "A [link](https://example.com) after",
         "A [link](https://example.com) after <x>"},
        {"`code", "`code` & <b>", "`code` & <b> ~~gone~~\n  indented"},
        {"a long first answer", "short"},
    };
    for (const QStringList &steps : growths) {
        AskClaudeAnswerView streamed;
        streamed.resize(200, 100);
        for (const QString &step : steps)
            streamed.setMarkdown(step);
        AskClaudeAnswerView whole;
        whole.resize(200, 100);
        whole.setMarkdown(steps.last());
        EXPECT_EQ(streamed.document()->toHtml().toStdString(), whole.document()->toHtml().toStdString());
        EXPECT_EQ(streamed.text(), AskClaudeMarkdown::toHtml(steps.last()));
        EXPECT_EQ(streamed.heightForWidth(200), whole.heightForWidth(200));
    }
}

// Streamed in chunks of every size, split at every kind of marker (opening, closing, inside a link's
// address), the answer shows exactly what the whole answer shows at once.
TEST(AskClaudeAnswerViewTest, ChunksSplitAtEveryMarkerShowWhatTheWholeAnswerShows)
{
    const struct
    {
        const char *name;
        QString text;
    } cases[] = {
        {"code spans", QStringLiteral("Run `make` then ``a ` b`` and `x`y` done\n`unclosed")},
        {"strong and emphasis",
         QStringLiteral("**bold** then *it* and __b__ _i_ ***both*** a*b*c snake_case_x **open")},
        {"strike-through", QStringLiteral("~~gone~~ ~not~ ~~ spaced ~~ x~~y~~z ~~open")},
        {"links", QStringLiteral("[a](https://a.example/x) [b [c](https://c.example) <https://d.example/y> "
                                 "[no](ftp://e) ![img](https://f.example/p.png) [open](https://g")},
        {"escapes and html", QStringLiteral("\\*not\\* <b>raw</b> & 5 < 6 \\`x\\` **a\\*b**")},
    };
    for (const auto &c : cases) {
        AskClaudeAnswerView whole;
        whole.resize(240, 100);
        whole.setMarkdown(c.text);
        const QString expected = whole.document()->toHtml();
        for (const int chunk : {1, 2, 3, 5, 8, 13}) {
            SCOPED_TRACE(std::string(c.name) + ", chunks of " + std::to_string(chunk));
            AskClaudeAnswerView streamed;
            streamed.resize(240, 100);
            for (qsizetype length = chunk; length < c.text.size() + chunk; length += chunk)
                streamed.setMarkdown(c.text.first(std::min(length, c.text.size())));
            EXPECT_EQ(streamed.document()->toHtml().toStdString(), expected.toStdString());
            EXPECT_EQ(streamed.text(), AskClaudeMarkdown::toHtml(c.text));
        }
    }
}

// A span that closes turns the text since its marker into code, bold and the like: only that open end is
// taken back and read again, never the answer before it.
TEST(AskClaudeAnswerViewTest, AClosingSpanReplacesOnlyTheOpenEnd)
{
    const QString before = QStringLiteral("Settled words of the answer. ").repeated(40);
    const struct
    {
        const char *name;
        QString opened;
        QString closer;
    } cases[] = {
        {"code", QStringLiteral("`co de"), QStringLiteral("`")},
        {"strong", QStringLiteral("**bo ld"), QStringLiteral("**")},
        {"emphasis", QStringLiteral("*it al"), QStringLiteral("*")},
        {"underscore emphasis", QStringLiteral("_it al"), QStringLiteral("_")},
        {"strike-through", QStringLiteral("~~go ne"), QStringLiteral("~~")},
        {"link", QStringLiteral("[li nk](https://a.example/x"), QStringLiteral(")")},
        {"automatic link", QStringLiteral("<https://b.example/y"), QStringLiteral(">")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        AskClaudeAnswerView view;
        view.resize(300, 100);
        view.setMarkdown(before);
        view.setMarkdown(before + c.opened);
        int earliest = std::numeric_limits<int>::max();
        const QMetaObject::Connection watch = QObject::connect(
            view.document(), &QTextDocument::contentsChange,
            [&earliest](int position, int, int) { earliest = std::min(earliest, position); });
        view.setMarkdown(before + c.opened + c.closer);
        QObject::disconnect(watch);
        EXPECT_GE(earliest, before.size()) << "the settled text was read again";
        EXPECT_EQ(view.text(), AskClaudeMarkdown::toHtml(before + c.opened + c.closer));
    }
}

TEST(AskClaudeScreenshots, TheWindowInBothSchemes)
{
    QDir().mkpath(QStringLiteral(QUILLO_SCREENSHOT_DIR));
    KitAppearance appearance(nullptr);
    appearance.install();
    for (const Theme::Scheme scheme : {Theme::Scheme::light, Theme::Scheme::dark}) {
        Theme::setSchemeOverride(scheme);
        QApplication::setPalette(Theme::palette());
        const QString suffix =
            scheme == Theme::Scheme::dark ? QStringLiteral("dark") : QStringLiteral("light");
        FakeClaudeApi api;
        api.usageAnswer = ClaudeUsage{false, 60, 12, 5, std::nullopt};
        test::FakeWindowSystem windows;
        AskClaudeWindow window(new AskClaudeModel(picture(), 2.0, api), windows);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        EXPECT_TRUE(
            window.grab().save(QStringLiteral(QUILLO_SCREENSHOT_DIR "/ask-claude-new-%1.png").arg(suffix)));
        window.model().send(QStringLiteral("What's wrong here and how do I fix it?"));
        ASSERT_TRUE(test::waitUntil([&] { return api.sent.size() == 1; }));
        api.last().text(
            QStringLiteral("The chart's **axis labels** overlap. Set `rotation: 45` on the x axis, or "
                           "see [the guide](https://example.com/guide).\n\n- shorter labels\n- fewer ticks"));
        api.last().finish(answer(QStringLiteral("done")));
        window.model().send(QStringLiteral("And the colours?"));
        ASSERT_TRUE(test::waitUntil([&] { return api.sent.size() == 2 && !window.redrawPending(); }));
        EXPECT_TRUE(window.grab().save(
            QStringLiteral(QUILLO_SCREENSHOT_DIR "/ask-claude-answer-%1.png").arg(suffix)));
    }
    Theme::setSchemeOverride(std::nullopt);
}

} // namespace
} // namespace quillo
