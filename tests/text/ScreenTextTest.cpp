// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Text as it appears on real screens (a dark terminal in small monospace, wrapped web paragraphs, a tall
// code picture, short labels), rendered here and read by the real recogniser.
#include "text/TextFixtures.h"

#include "capture/PipelineTestSupport.h"
#include "imaging/ImageOps.h"
#include "platform/linux/ApertiumEngine.h"
#include "support/FakeWindowSystem.h"
#include "support/ManualScheduler.h"
#include "text/AutoRedactProcessor.h"
#include "text/EngineTranslator.h"
#include "text/LineReflow.h"
#include "text/Redaction.h"
#include "text/SecretDetector.h"
#include "text/TextEngine.h"
#include "text/TextRecognizer.h"

#include <QFontMetrics>
#include <QPainter>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <atomic>
#include <set>

namespace quillo {
namespace {

const QString mono = QStringLiteral("DejaVu Sans Mono");

struct TerminalLine
{
    QString prefix; // stays readable
    QString secret; // must be hidden; empty for a line without one
    QString kind;
};

const QList<TerminalLine> terminalLines{
    {QStringLiteral("$ cat .env"), {}, {}},
    {QStringLiteral("AWS_ACCESS_KEY_ID="), QStringLiteral("AKIAIOSFODNN7EXAMPLE"), QStringLiteral("AWS key")},
    {QStringLiteral("OPENAI_API_KEY="), QStringLiteral("sk-proj-4fQx9TbR2mLk8WcVn3YpZs7HdJ1eGuA6"),
     QStringLiteral("API key")},
    {QStringLiteral("GITHUB_TOKEN="), QStringLiteral("ghp_R7mQ2xKv9LpW4sTn8YbZ3cHd6FjGu1AeN5oI"),
     QStringLiteral("GitHub token")},
    {QStringLiteral("DB_PASSWORD="), QStringLiteral("Tr0ub4dor-horse-staple"), QStringLiteral("Secret")},
    {QStringLiteral("ADMIN_EMAIL="), QStringLiteral("ops.team@example.com"), QStringLiteral("Email")},
    {QStringLiteral("user@host:~/app$ "), {}, {}},
};

constexpr int terminalLeft = 10;

int pitch(int pixelSize)
{
    return pixelSize + 6;
}

// Light grey on a dark terminal background.
QImage terminal(int pixelSize, QFont::StyleStrategy strategy = QFont::PreferDefault)
{
    QList<test::PlacedText> pieces;
    for (qsizetype i = 0; i < terminalLines.size(); ++i)
        pieces.append({terminalLines[i].prefix + terminalLines[i].secret,
                       {terminalLeft, 20 + int(i) * pitch(pixelSize)}});
    return test::renderText(QSize(640, 30 + int(terminalLines.size()) * pitch(pixelSize)), pieces, mono,
                            pixelSize, QColor(220, 220, 220), QColor(30, 30, 30), strategy);
}

// Where line i's secret was drawn.
QRect secretRect(int pixelSize, qsizetype i)
{
    QFont font(mono);
    font.setPixelSize(pixelSize);
    const QFontMetrics metrics(font);
    const int baseline = 20 + int(i) * pitch(pixelSize);
    const int left = terminalLeft + metrics.horizontalAdvance(terminalLines[i].prefix);
    return QRect(left, baseline - metrics.ascent(), metrics.horizontalAdvance(terminalLines[i].secret),
                 metrics.height());
}

// Where line i's text before its secret was drawn, its last character (the "=") aside.
QRect visibleRect(int pixelSize, qsizetype i)
{
    QFont font(mono);
    font.setPixelSize(pixelSize);
    const QFontMetrics metrics(font);
    const int baseline = 20 + int(i) * pitch(pixelSize);
    const QString prefix =
        terminalLines[i].secret.isEmpty() ? terminalLines[i].prefix : terminalLines[i].prefix.chopped(2);
    return QRect(terminalLeft, baseline - metrics.ascent(), metrics.horizontalAdvance(prefix),
                 metrics.height());
}

// Pixels of light ink that are no longer what they were.
int changedInk(const QImage &before, const QImage &after, const QRect &rect)
{
    int changed = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x)
            changed += qGray(before.pixel(x, y)) > 120 && before.pixel(x, y) != after.pixel(x, y);
    }
    return changed;
}

// Pixels of light ink that are still what they were.
int inkLeft(const QImage &before, const QImage &after, const QRect &rect)
{
    int ink = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const QRgb pixel = before.pixel(x, y);
            ink += qGray(pixel) > 120 && after.pixel(x, y) == pixel;
        }
    }
    return ink;
}

QStringList textsOf(const QList<TextObservation> &lines)
{
    QStringList texts;
    for (const TextObservation &line : lines)
        texts << line.text;
    return texts;
}

TEST(ScreenText, TerminalSecretsAreFoundAndNoInkOfThemSurvives)
{
    const QStringList codes = TextRecognizer::engineLanguages({});
    ASSERT_FALSE(codes.isEmpty());
    const SecretDetector::Categories defaults = SecretDetector::Categories::fromInt(43);
    for (const int pixelSize : {12, 13, 14}) {
        SCOPED_TRACE(pixelSize);
        const QImage page = terminal(pixelSize);
        const std::optional<QList<TextObservation>> onTwo = TextEngine::read(page, {codes, false, 2});
        const std::optional<QList<TextObservation>> onEight = TextEngine::read(page, {codes, false, 8});
        ASSERT_TRUE(onTwo && onEight);
        EXPECT_EQ(textsOf(*onTwo), textsOf(*onEight)) << "the text does not depend on the core count";
        EXPECT_EQ(onTwo->size(), terminalLines.size()) << textsOf(*onTwo).join(u'|').toStdString();

        const QList<SecretDetector::Match> found = SecretDetector::matchLines(*onEight, defaults);
        std::set<QString> kinds;
        for (const SecretDetector::Match &match : found)
            kinds.insert(match.kind);
        const std::optional<QImage> redacted = Redaction::pixelateMatches(found, page);
        ASSERT_TRUE(redacted);
        for (qsizetype i = 0; i < terminalLines.size(); ++i) {
            const TerminalLine &line = terminalLines[i];
            if (line.secret.isEmpty())
                continue;
            SCOPED_TRACE(line.kind.toStdString());
            EXPECT_TRUE(kinds.count(line.kind)) << textsOf(*onEight).join(u'|').toStdString();
            EXPECT_EQ(inkLeft(page, *redacted, secretRect(pixelSize, i)), 0);
        }
    }
}

// The reading leaves a core idle while the other reads the last bands; the redaction makes the copy it
// draws its mosaic on there. Nothing read or drawn may differ for it.
TEST(ScreenText, WorkBesideTheLastBandsRunsOnceAndChangesNothing)
{
    const QStringList codes = TextRecognizer::engineLanguages({});
    ASSERT_FALSE(codes.isEmpty());
    const QImage page = terminal(13);
    QImage blank(640, 200, QImage::Format_RGB32);
    blank.fill(Qt::white);
    struct Case
    {
        const char *name;
        QImage picture;
        int threads;
    };
    const Case cases[] = {
        {"two readers", page, 2},
        {"one reader, after its bands", page, 1},
        {"a blank picture", blank, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QImage &picture = c.picture;
        std::atomic<int> runs{0};
        const std::optional<QList<TextObservation>> plain =
            TextEngine::read(picture, {codes, false, c.threads});
        const std::optional<QList<TextObservation>> withBeside =
            TextEngine::read(picture, {codes, false, c.threads}, nullptr, [&runs] { ++runs; });
        ASSERT_TRUE(plain && withBeside);
        EXPECT_EQ(textsOf(*withBeside), textsOf(*plain));
        EXPECT_EQ(runs.load(), 1);
    }
    std::atomic<bool> stopped{true};
    std::atomic<int> runs{0};
    EXPECT_FALSE(TextEngine::read(page, {codes, false, 2}, &stopped, [&runs] { ++runs; }));
    EXPECT_EQ(runs.load(), 0) << "a reading asked to stop does no more work";

    const Redaction::Settings settings{SecretDetector::Categories::fromInt(43), false};
    const Redaction::Redacted redacted = Redaction::redact(page, settings);
    const QList<SecretDetector::Match> regions = Redaction::regionsIn(page, settings);
    ASSERT_FALSE(regions.isEmpty());
    EXPECT_EQ(redacted.regions, regions);
    const std::optional<QImage> mosaic = Redaction::pixelateMatches(regions, page);
    ASSERT_TRUE(redacted.image && mosaic);
    EXPECT_EQ(*redacted.image, *mosaic);
    EXPECT_NE(*redacted.image, page.convertToFormat(redacted.image->format()));

    QImage prose(page.size(), QImage::Format_RGB32);
    prose.fill(Qt::white);
    {
        QPainter painter(&prose);
        painter.setFont(QFont(mono, 14));
        painter.drawText(QRect(20, 20, 900, 200), Qt::TextWordWrap,
                         QStringLiteral("Nothing here is worth hiding: a plain line of prose about lunch."));
    }
    const Redaction::Redacted nothing = Redaction::redact(prose, settings);
    EXPECT_TRUE(nothing.regions.isEmpty());
    EXPECT_FALSE(nothing.image);
}

// The reading of the line whose middle lies in rect's rows.
QString readingAt(const QList<TextObservation> &lines, const QImage &page, const QRect &rect)
{
    for (const TextObservation &line : lines) {
        const double middle = line.box.center().y() * page.height();
        if (middle >= rect.top() && middle <= rect.bottom() + 1)
            return line.text;
    }
    return {};
}

// Smaller terminal fonts, and fonts drawn without smoothing as a terminal's bitmap font is: the recogniser
// loses an address's "@", breaks keys at spaces, reads "5k-" for "sk-" and a setting's "=" as "-", and
// garbles names ("DB_PASSHORD", "ADNIN_EMATL"). Every secret that was read at all is still hidden whole,
// and the names before them keep every pixel.
TEST(ScreenText, SecretsInSmallAndBitmapTerminalFontsAreHiddenWhole)
{
    const SecretDetector::Categories defaults = SecretDetector::Categories::fromInt(43);
    const struct
    {
        int pixelSize;
        QFont::StyleStrategy strategy;
    } fonts[] = {{9, QFont::PreferDefault},
                 {10, QFont::PreferDefault},
                 {10, QFont::NoAntialias},
                 {11, QFont::PreferDefault},
                 {11, QFont::NoAntialias}};
    for (const auto &font : fonts) {
        SCOPED_TRACE(testing::Message() << font.pixelSize << " px"
                                        << (font.strategy == QFont::NoAntialias ? " unsmoothed" : ""));
        const QImage page = terminal(font.pixelSize, font.strategy);
        const std::optional<QList<TextObservation>> read =
            TextEngine::read(page, SecretDetector::engineOptions());
        ASSERT_TRUE(read);
        const std::optional<QImage> redacted =
            Redaction::pixelateMatches(SecretDetector::matchLines(*read, defaults), page);
        ASSERT_TRUE(redacted);
        for (qsizetype i = 0; i < terminalLines.size(); ++i) {
            const TerminalLine &line = terminalLines[i];
            SCOPED_TRACE(line.prefix.toStdString());
            if (!line.secret.isEmpty()) {
                EXPECT_EQ(inkLeft(page, *redacted, secretRect(font.pixelSize, i)), 0)
                    << textsOf(*read).join(u'|').toStdString();
            }
            // The mosaic's margin and whole cells (8 px, wider than these glyphs) may take the last
            // characters before a secret, but no more.
            QRect name = visibleRect(font.pixelSize, i);
            if (!line.secret.isEmpty())
                name.setRight(secretRect(font.pixelSize, i).left() - 20);
            // Where the engine glued a name to its value (its "=" read as "-") into one run of 40, the
            // long-token rule hides the name too.
            static const QRegularExpression longRun(QStringLiteral("[A-Za-z0-9+/_\\-]{40,}"));
            if (!longRun.match(readingAt(*read, page, name)).hasMatch()) {
                EXPECT_EQ(changedInk(page, *redacted, name), 0) << readingAt(*read, page, name).toStdString();
            }
        }
    }
}

// A terminal sets its lines at the font's own height, with no gap beyond it: the mosaic over an address
// must not reach the prompt line under it, nor the command above it.
TEST(ScreenText, TheMosaicOfAnAddressKeepsToItsOwnTerminalLine)
{
    const QStringList codes = TextRecognizer::engineLanguages({});
    ASSERT_FALSE(codes.isEmpty());
    const QStringList lines{QStringLiteral("$ git config user.email"), QStringLiteral("ops.team@example.com"),
                            QStringLiteral("user@host:~/app$ ls -la")};
    for (const int pixelSize : {12, 13, 14}) {
        SCOPED_TRACE(pixelSize);
        QFont font(mono);
        font.setPixelSize(pixelSize);
        const QFontMetrics metrics(font);
        const int first = 12 + metrics.ascent();
        QList<test::PlacedText> pieces;
        for (qsizetype i = 0; i < lines.size(); ++i)
            pieces.append({lines[i], {terminalLeft, first + int(i) * metrics.height()}});
        const QImage page = test::renderText(QSize(480, 24 + int(lines.size()) * metrics.height()), pieces,
                                             mono, pixelSize, QColor(220, 220, 220), QColor(30, 30, 30));
        const auto lineRect = [&](qsizetype i) {
            return QRect(terminalLeft, first + int(i) * metrics.height() - metrics.ascent(),
                         metrics.horizontalAdvance(lines[i]), metrics.height());
        };
        const std::optional<QList<TextObservation>> read =
            TextEngine::read(page, SecretDetector::engineOptions());
        ASSERT_TRUE(read);
        const QList<SecretDetector::Match> found =
            SecretDetector::matchLines(*read, SecretDetector::Categories::fromInt(43));
        ASSERT_EQ(found.size(), 1) << textsOf(*read).join(u'|').toStdString();
        const std::optional<QImage> redacted = Redaction::pixelateMatches(found, page);
        ASSERT_TRUE(redacted);
        EXPECT_EQ(inkLeft(page, *redacted, lineRect(1)), 0);
        EXPECT_EQ(changedInk(page, *redacted, lineRect(0)), 0) << "the command above";
        EXPECT_EQ(changedInk(page, *redacted, lineRect(2)), 0) << "the prompt below";
    }
}

// A full screen that is mostly empty desktop, with the small dark terminal placed on it: the band count a
// machine's cores give must not change what is read.
TEST(ScreenText, ASmallTerminalOnAnEmptyDesktopReadsTheSameInAnyNumberOfBands)
{
    const QStringList codes = TextRecognizer::engineLanguages({});
    ASSERT_FALSE(codes.isEmpty());
    const struct
    {
        QColor desktop;
        QPoint at;
    } screens[] = {{QColor(58, 110, 165), {1180, 760}},
                   {QColor(236, 236, 236), {300, 120}},
                   {QColor(24, 24, 28), {700, 840}}};
    for (const int pixelSize : {12, 14}) {
        for (const auto &screen : screens) {
            SCOPED_TRACE(testing::Message()
                         << pixelSize << " px at " << screen.at.x() << "," << screen.at.y());
            QImage desktop(1920, 1080, QImage::Format_RGB32);
            desktop.fill(screen.desktop);
            QPainter(&desktop).drawImage(screen.at, terminal(pixelSize));
            // Read over the whole page, and by its text regions as automatic redaction reads it.
            for (const bool regions : {false, true}) {
                SCOPED_TRACE(regions ? "text regions" : "whole page");
                const auto options = [&](int threads) {
                    TextEngine::Options result{codes, false, threads};
                    result.textRegions = regions;
                    return result;
                };
                const std::optional<QList<TextObservation>> whole = TextEngine::read(desktop, options(1));
                ASSERT_TRUE(whole);
                ASSERT_EQ(whole->size(), terminalLines.size()) << textsOf(*whole).join(u'|').toStdString();
                for (const int threads : {2, 8}) {
                    const std::optional<QList<TextObservation>> banded =
                        TextEngine::read(desktop, options(threads));
                    ASSERT_TRUE(banded);
                    EXPECT_EQ(textsOf(*banded).join(u'|').toStdString(),
                              textsOf(*whole).join(u'|').toStdString())
                        << threads << " threads";
                }
                std::set<QString> kinds;
                for (const SecretDetector::Match &match :
                     SecretDetector::matchLines(*whole, SecretDetector::Categories::fromInt(43)))
                    kinds.insert(match.kind);
                EXPECT_EQ(kinds.size(), 5u) << textsOf(*whole).join(u'|').toStdString();
            }
        }
    }
}

// A busy desktop: a gradient wallpaper, a window of prose, and the dark terminal over the window's lower
// right corner, its lines beside the window's. Every secret is found and no ink of one survives.
TEST(ScreenText, ATerminalOverAWindowOnAGradientKeepsEverySecretHidden)
{
    QList<test::PlacedText> prose;
    for (int i = 0; i < 20; ++i)
        prose.append(
            {QStringLiteral("preview copy paste upload library folder recent pinned share annotate text "
                            "arrow blur crop")
                 .repeated(i % 3 + 1)
                 .left(60 + 20 * (i % 4)),
             {16, 24 + 22 * i}});
    const QImage window = test::renderText(QSize(900, 460), prose, QStringLiteral("DejaVu Sans"), 13);
    const QPoint terminalAt(640, 380);
    for (const int pixelSize : {12, 14}) {
        SCOPED_TRACE(pixelSize);
        QImage desktop = test::gradientScreen(QSize(1920, 1080));
        QPainter painter(&desktop);
        painter.drawImage(QPoint(100, 100), window);
        painter.drawImage(terminalAt, terminal(pixelSize));
        painter.end();

        const QList<SecretDetector::Match> found =
            SecretDetector::detect(desktop, SecretDetector::Categories::fromInt(43));
        std::set<QString> kinds;
        for (const SecretDetector::Match &match : found)
            kinds.insert(match.kind);
        EXPECT_EQ(kinds.size(), 5u);
        const std::optional<QImage> redacted = Redaction::pixelateMatches(found, desktop);
        ASSERT_TRUE(redacted);
        for (qsizetype i = 0; i < terminalLines.size(); ++i) {
            if (terminalLines[i].secret.isEmpty())
                continue;
            SCOPED_TRACE(terminalLines[i].kind.toStdString());
            EXPECT_EQ(inkLeft(desktop, *redacted, secretRect(pixelSize, i).translated(terminalAt)), 0);
        }
    }
}

// Characters as the recogniser may space them: blanks left out.
QString withoutBlanks(QString text)
{
    text.remove(QRegularExpression(QStringLiteral("\\s")));
    return text;
}

// Whether any run of `length` characters of secret appears in text (blanks aside).
bool readsAnyPartOf(const QString &secret, const QString &text, qsizetype length)
{
    const QString haystack = withoutBlanks(text);
    for (qsizetype i = 0; i + length <= secret.size(); ++i) {
        if (haystack.contains(secret.mid(i, length)))
            return true;
    }
    return false;
}

class TerminalCapture : public test::PipelineFixture
{
protected:
    void SetUp() override { qputenv("QUILLO_REDUCE_MOTION", "1"); }
    void TearDown() override { qunsetenv("QUILLO_REDUCE_MOTION"); }

    test::TextSettings text;
    ManualScheduler clock;
    test::FakeWindowSystem windows;
    ScreenToast toast{clock, windows};
};

// A dark terminal screenshot through the pipeline with automatic redaction on, as a capture goes: the file
// saved holds no ink of any secret, the recogniser reads none of them back (nor any six characters of one),
// and every other line reads as it did before.
TEST_F(TerminalCapture, TheSavedFileKeepsNoSecretAndTheRestReadable)
{
    text.prefs.setAutoRedact(true);
    m_preferences.setAfterSave(true);
    PipelineServices services = m_log.services();
    services.autoRedact = std::make_shared<AutoRedactProcessor>(text.prefs, toast);
    Pipeline pipeline(m_preferences, services, temporaryFolder());
    for (const int pixelSize : {12, 13, 14}) {
        SCOPED_TRACE(pixelSize);
        const QImage page = terminal(pixelSize);
        const auto result = test::screenshot(page);
        ASSERT_TRUE(test::waitFor(pipeline.run(result), 60000));
        ASSERT_TRUE(result->fileURL());
        const Result<QImage> saved = ImageOps::load(result->fileURL()->toLocalFile());
        ASSERT_TRUE(saved);
        EXPECT_EQ(test::toastTexts(toast).value(0), QStringLiteral("Redacted 5 items"));

        const std::optional<TextRecognizer::Result> before = TextRecognizer::recognize(page, false, {}, true);
        const std::optional<TextRecognizer::Result> after =
            TextRecognizer::recognize(*saved, false, {}, true);
        ASSERT_TRUE(before && after);
        ASSERT_EQ(before->lines.size(), terminalLines.size()) << before->text.toStdString();
        EXPECT_TRUE(SecretDetector::detect(*saved, SecretDetector::Categories::fromInt(63)).isEmpty())
            << after->text.toStdString();
        for (qsizetype i = 0; i < terminalLines.size(); ++i) {
            const TerminalLine &line = terminalLines[i];
            SCOPED_TRACE(line.prefix.toStdString());
            if (!line.secret.isEmpty()) {
                EXPECT_EQ(inkLeft(page, *saved, secretRect(pixelSize, i)), 0);
                EXPECT_FALSE(readsAnyPartOf(line.secret, after->text, 6)) << after->text.toStdString();
            }
            // What stays visible (the setting's name; its "=" may go under the secret's margin, and a line
            // without a secret whole) keeps every pixel, so it reads as it did: no mosaic reaches into
            // another line.
            EXPECT_EQ(changedInk(page, *saved, visibleRect(pixelSize, i)), 0);
        }
    }
}

// The toast of what was covered comes once the capture's file is written: made and painted before, it held up
// the write. It still comes, and the history and the card follow; the paths without a file (the copy intent,
// a capture opened straight in the editor) show it as soon as the redaction is done.
TEST_F(TerminalCapture, TheRedactionToastComesOnceTheFileIsWritten)
{
    text.prefs.setAutoRedact(true);
    m_preferences.setAfterSave(true);
    m_preferences.setAfterShowQuickAccess(true);
    PipelineServices services = m_log.services();
    services.autoRedact = std::make_shared<AutoRedactProcessor>(text.prefs, toast);
    Pipeline pipeline(m_preferences, services, temporaryFolder());
    m_log.watch(pipeline);
    const struct
    {
        const char *name;
        std::function<QFuture<void>(const Pipeline::ResultRef &)> path;
        bool writesFile;
    } paths[] = {
        {"a capture's run", [&](const Pipeline::ResultRef &result) { return pipeline.run(result); }, true},
        {"the copy intent", [&](const Pipeline::ResultRef &result) { return pipeline.postProcess(result); },
         false},
        {"straight to the editor", [&](const Pipeline::ResultRef &result) { return pipeline.redact(result); },
         false},
    };
    for (const auto &path : paths) {
        SCOPED_TRACE(path.name);
        toast.dismiss();
        m_log.calls.clear();
        const auto result = test::screenshot(terminal(13));
        std::optional<bool> toastAtFile;
        QObject::connect(result.get(), &CaptureResult::fileURLChanged, &pipeline, [&] {
            if (!toastAtFile)
                toastAtFile = toast.current() != nullptr;
        });
        ASSERT_TRUE(test::waitFor(path.path(result), 60000));
        EXPECT_EQ(test::toastTexts(toast).value(0), QStringLiteral("Redacted 5 items"));
        if (!path.writesFile)
            continue;
        ASSERT_TRUE(result->fileURL());
        EXPECT_EQ(toastAtFile, std::optional<bool>(false)) << "the toast came before the file";
        EXPECT_TRUE(m_log.calls.contains(QStringLiteral("quickAccess")));
        EXPECT_EQ(result->historyID(), result->id());
    }
}

// Ordinary web text: a paragraph wrapped over four lines, a blank line's gap, and a second paragraph.
QImage webText(int pixelSize, double lineHeight, const QStringList &first, const QStringList &second)
{
    QList<test::PlacedText> pieces;
    double baseline = 30;
    for (const QStringList *paragraph : {&first, &second}) {
        for (const QString &line : *paragraph) {
            pieces.append({line, {20, int(std::lround(baseline))}});
            baseline += pixelSize * lineHeight;
        }
        baseline += pixelSize * lineHeight; // the gap of one blank line between paragraphs
    }
    return test::renderText(QSize(560, int(baseline)), pieces, QStringLiteral("DejaVu Sans"), pixelSize);
}

TEST(ScreenText, AWrappedParagraphStaysOneParagraphAtEveryLineHeight)
{
    const QStringList first{
        QStringLiteral("The quick brown fox jumps over"), QStringLiteral("the lazy dog while the farmer"),
        QStringLiteral("watches from behind the old"), QStringLiteral("wooden fence near the barn.")};
    const QStringList second{QStringLiteral("Every morning the dog sleeps in"),
                             QStringLiteral("the warm sun by the door.")};
    for (const int pixelSize : {15, 16}) {
        for (const double lineHeight : {1.2, 1.3, 1.4, 1.5, 1.6}) {
            SCOPED_TRACE(testing::Message() << pixelSize << " px at " << lineHeight);
            const std::optional<TextRecognizer::Result> result =
                TextRecognizer::recognize(webText(pixelSize, lineHeight, first, second), false, {}, true);
            ASSERT_TRUE(result);
            const QString text = LineReflow::reflowRecognizedLines(result->lines);
            const QStringList paragraphs = text.split(QStringLiteral("\n\n"));
            ASSERT_EQ(paragraphs.size(), 2) << text.toStdString();
            EXPECT_FALSE(paragraphs[0].contains(u'\n')) << text.toStdString();
            EXPECT_TRUE(paragraphs[0].startsWith(QStringLiteral("The quick"))) << text.toStdString();
            EXPECT_TRUE(paragraphs[1].startsWith(QStringLiteral("Every morning"))) << text.toStdString();
        }
    }
}

TEST(ScreenText, LinesOfATallCodePictureKeepTheirOrder)
{
    // 3000 pixels tall: a hundredth of it is more than a line's pitch, and indented lines used to be put
    // before the less indented ones drawn above them.
    const QStringList code{
        QStringLiteral("def read_settings(path):"), QStringLiteral("    with open(path) as f:"),
        QStringLiteral("        data = f.read()"), QStringLiteral("    return parse(data)"),
        QStringLiteral("total = read_settings(name)")};
    QList<test::PlacedText> pieces;
    for (qsizetype i = 0; i < code.size(); ++i)
        pieces.append({code[i], {20, 1400 + int(i) * 20}});
    const QImage picture = test::renderText(QSize(480, 3000), pieces, mono, 13);
    const std::optional<TextRecognizer::Result> result = TextRecognizer::recognize(picture, false, {}, true);
    ASSERT_TRUE(result);
    QList<qsizetype> at;
    for (const QString &line : code)
        at.append(result->text.indexOf(line.trimmed().left(8)));
    EXPECT_FALSE(at.contains(-1)) << result->text.toStdString();
    EXPECT_TRUE(std::is_sorted(at.cbegin(), at.cend())) << result->text.toStdString();
}

TEST(ScreenText, ShortSpanishLabelsAreTranslated)
{
    auto engine = std::make_shared<ApertiumEngine>();
    const QList<TranslationEngine::Pair> pairs = engine->installedPairs();
    ASSERT_FALSE(pairs.isEmpty()) << "apertium-eng-spa is not installed";
    const struct
    {
        const char *label;
        const char *english;
    } cases[] = {{"La casa es roja.", "The house is red."}, {"Cancelar", "Cancel"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        const QImage page = test::renderText(QSize(300, 50), {{QString::fromUtf8(c.label), {16, 32}}},
                                             QStringLiteral("DejaVu Sans"), 16);
        const std::optional<TextRecognizer::Result> read = TextRecognizer::recognize(page, false, {}, true);
        ASSERT_TRUE(read);
        const QString text = LineReflow::reflowRecognizedLines(read->lines);
        EXPECT_EQ(text, QString::fromUtf8(c.label));
        const Translator::Outcome outcome = EngineTranslator::translateNow(
            *engine, text, {std::nullopt, QStringLiteral("en")}, [] { return false; });
        ASSERT_TRUE(std::holds_alternative<Translator::Response>(outcome))
            << std::get<Translator::Failure>(outcome).description.toStdString();
        EXPECT_EQ(std::get<Translator::Response>(outcome).targetText, QString::fromUtf8(c.english));
        EXPECT_EQ(std::get<Translator::Response>(outcome).sourceLanguage, QStringLiteral("es"));
    }
}

} // namespace
} // namespace quillo
