// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/TextFixtures.h"

#include "annotation/EditorDocument.h"
#include "support/FakeWindowSystem.h"
#include "support/ManualScheduler.h"
#include "text/AutoRedactProcessor.h"
#include "text/Redaction.h"
#include "ui/HUDWindow.h"
#include "ui/ScreenToast.h"

#include <QLabel>
#include <QRegion>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace quillo {
namespace {

using Match = SecretDetector::Match;

// Every pixel a colour of its own.
QImage patterned(QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < size.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            line[x] = qRgb(x & 0xff, y & 0xff, ((x >> 8) << 4) | (y >> 8));
    }
    return image;
}

TEST(Redaction, RegionsAreGrownClippedAndMadeOfWholeCells)
{
    const QSize size(400, 300);
    const struct
    {
        const char *name;
        QRectF box;
        int block;
        QRect pixels;
    } cases[] = {
        // 100..140 x 60..75 grown by 4 and 3: 96..144 x 57..78 (48 x 21), then to whole 8-pixel cells: 48
        // x 24.
        {"inside", {0.25, 0.2, 0.1, 0.05}, 8, {96, 57, 48, 24}},
        {"fractional edges go outwards", {0.2501, 0.2001, 0.0998, 0.0498}, 8, {96, 57, 48, 24}},
        {"at the left and top border", {0.0, 0.0, 0.05, 0.05}, 8, {0, 0, 24, 24}},
        // 380..400 (clipped from 404) x 285..300: cells grow left and up inside the image.
        {"at the right and bottom border", {0.96, 0.96, 0.04, 0.04}, 8, {376, 284, 24, 16}},
        {"wholly outside after growth", {1.02, 0.5, 0.1, 0.1}, 8, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Redaction::pixelRect(c.box, size, c.block), c.pixels);
    }
}

// A line's reach bounds the rows: cells grow inside it, and where whole cells do not fit the last row is
// cut at the reach rather than running into the next line.
TEST(Redaction, ARegionKeepsToTheRowsOfItsReach)
{
    const QSize size(400, 300);
    const struct
    {
        const char *name;
        QRectF box;
        QRectF reach;
        QRect pixels;
    } cases[] = {
        // 60..75 grown to 57..78 (21 rows); 24 rows fit in 50..80, grown down then up: 56..80.
        {"room for whole cells", {0.25, 0.2, 0.1, 0.05}, {0, 50 / 300.0, 1, 30 / 300.0}, {96, 56, 48, 24}},
        // Rows 58..76 only: the margins are cut and the cells stop at the reach (8 + 8 + 2 rows).
        {"a tight line", {0.25, 0.2, 0.1, 0.05}, {0, 58 / 300.0, 1, 18 / 300.0}, {96, 58, 48, 18}},
        // Rounding error in a reach neither adds a row nor drops one.
        {"a hair wider",
         {0.25, 0.2, 0.1, 0.05},
         {0, 58 / 300.0 - 1e-9, 1, 18 / 300.0 + 2e-9},
         {96, 58, 48, 18}},
        {"a hair narrower",
         {0.25, 0.2, 0.1, 0.05},
         {0, 58 / 300.0 + 1e-9, 1, 18 / 300.0 - 2e-9},
         {96, 58, 48, 18}},
        {"no reach: the image's rows", {0.25, 0.2, 0.1, 0.05}, {}, {96, 57, 48, 24}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Redaction::pixelRect(c.box, size, 8, c.reach), c.pixels);
    }
    // The mosaic leaves every row outside the reach as it was.
    const QImage source = patterned(size);
    const Match tight{QStringLiteral("Email"), {0.25, 0.2, 0.1, 0.05}, {0, 58 / 300.0, 1, 18 / 300.0}};
    const std::optional<QImage> redacted = Redaction::pixelateMatches({tight}, source);
    ASSERT_TRUE(redacted);
    const auto argb = [](const QImage &image) { return image.convertToFormat(QImage::Format_ARGB32); };
    EXPECT_EQ(argb(redacted->copy(0, 0, 400, 58)), argb(source.copy(0, 0, 400, 58)));
    EXPECT_EQ(argb(redacted->copy(0, 76, 400, 224)), argb(source.copy(0, 76, 400, 224)));
    EXPECT_NE(redacted->pixel(100, 75), source.pixel(100, 75));
}

TEST(Redaction, CellSizesFollowTheImageAndAFacesWidth)
{
    EXPECT_EQ(Redaction::baseBlock(QSize(4000, 3000)), 25);
    EXPECT_EQ(Redaction::baseBlock(QSize(1919, 1079)), 8) << "a shorter side below 1080 uses the minimum";
    const QRect face(1000, 1000, 900, 900);
    EXPECT_EQ(Redaction::blockFor({QStringLiteral("Face"), {}}, face, 25), 100);
    EXPECT_EQ(Redaction::blockFor({QStringLiteral("Email"), {}}, face, 25), 25);
    EXPECT_EQ(Redaction::blockFor({QStringLiteral("Face"), {}}, QRect(0, 0, 90, 90), 25), 25);
}

TEST(Redaction, NoOriginalPixelSurvivesUnderARegion)
{
    const QImage source = patterned(QSize(400, 300));
    const QList<Match> regions{{QStringLiteral("Email"), {0.25, 0.2, 0.1, 0.05}},
                               {QStringLiteral("Card"), {0.96, 0.96, 0.04, 0.04}},
                               {QStringLiteral("Face"), {0.5, 0.5, 0.3, 0.4}}};
    const std::optional<QImage> redacted = Redaction::pixelateMatches(regions, source);
    ASSERT_TRUE(redacted);
    ASSERT_EQ(redacted->size(), source.size());
    QRegion covered;
    for (const Match &region : regions) {
        const int block = Redaction::blockFor(region, Redaction::pixelRect(region.box, source.size(), 1),
                                              Redaction::baseBlock(source.size()));
        const QRect rect = Redaction::pixelRect(region.box, source.size(), block);
        covered += rect;
        // The box itself lies inside; each pixel shows its whole cell's one colour, a mean of block x block
        // source pixels (every cell is whole), and none keeps its own colour.
        const QRectF box(region.box.x() * 400, region.box.y() * 300, region.box.width() * 400,
                         region.box.height() * 300);
        EXPECT_TRUE(QRectF(rect).contains(box.intersected(QRectF(0, 0, 400, 300))))
            << region.kind.toStdString();
        EXPECT_EQ(rect.width() % block, 0);
        EXPECT_EQ(rect.height() % block, 0);
        int kept = 0;
        for (int y = rect.top(); y <= rect.bottom(); ++y) {
            for (int x = rect.left(); x <= rect.right(); ++x) {
                const QPoint cell(rect.left() + (x - rect.left()) / block * block,
                                  rect.top() + (y - rect.top()) / block * block);
                ASSERT_EQ(redacted->pixel(x, y), redacted->pixel(cell)) << x << "," << y;
                kept += redacted->pixel(x, y) == source.pixel(x, y);
            }
        }
        // A cell's mean may equal one of its own pixels by chance; with distinct pixels that is at most one
        // per cell.
        EXPECT_LE(kept, rect.width() * rect.height() / (block * block)) << region.kind.toStdString();
    }
    for (const QPoint probe : {QPoint(10, 200), QPoint(300, 20), QPoint(90, 57)}) {
        ASSERT_FALSE(covered.contains(probe));
        EXPECT_EQ(redacted->pixel(probe), source.pixel(probe)) << "outside every region nothing changes";
    }
    EXPECT_EQ(Redaction::pixelateMatches(regions, source)->pixel(100, 60), redacted->pixel(100, 60))
        << "deterministic";
}

TEST(Redaction, AnnotationsCoverEachRegionInPointsAsSecureBlur)
{
    EditorState state;
    Redaction::makeRedactionAnnotations(state, {{QStringLiteral("Email"), {0.1, 0.2, 0.3, 0.1}}},
                                        QSize(500, 200), 1.0);
    ASSERT_EQ(state.annotations.size(), 1);
    const Annotation &blur = state.annotations.first();
    EXPECT_EQ(blur.tool, Tool::blur);
    EXPECT_EQ(blur.blurMode, BlurMode::secure);
    // The box grown by the margins to whole cells of 8 pixels, as the capture's mosaic covers it.
    EXPECT_EQ(blur.start, QPointF(46, 37));
    EXPECT_EQ(blur.end, QPointF(206, 69));
    EXPECT_EQ(blur.color, 0u);
    EXPECT_EQ(blur.stroke, StrokeSize::m);
    EXPECT_EQ(blur.textPreset, TextPreset::bold);
    EXPECT_NE(blur.seed, 0u);

    // A box over rows 50..55 (points) with a reach of rows 49..56 is cut at the reach.
    Redaction::makeRedactionAnnotations(
        state, {{QStringLiteral("Email"), {0.1, 0.25, 0.3, 0.025}, {0, 0.245, 1, 0.035}}}, QSize(500, 200),
        1.0);
    ASSERT_EQ(state.annotations.size(), 2);
    EXPECT_EQ(state.annotations.last().start, QPointF(46, 49));
    EXPECT_EQ(state.annotations.last().end, QPointF(206, 56));
}

// One covering rule: on the same picture, every pixel a capture's mosaic changes lies under one of the
// editor's blurs, and the blurs take no pixel outside the mosaic's whole cells. Varied: picture size, the
// editor's scale, a reach that cuts the cells, a face.
TEST(Redaction, TheEditorsBlursCoverWhatTheCapturesMosaicCovers)
{
    const QList<Match> regions{{QStringLiteral("Slack token"), {0.2011, 0.3013, 0.2507, 0.0151}},
                               {QStringLiteral("JWT"), {0.05, 0.5, 0.6, 0.02}, {0, 0.49, 1, 0.035}},
                               {QStringLiteral("Face"), {0.7, 0.1, 0.12, 0.2}}};
    const struct
    {
        QSize pixels;
        double scale;
    } cases[] = {{{1920, 1080}, 1.0}, {{2880, 1800}, 2.0}, {{1366, 768}, 1.0}, {{500, 200}, 1.0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.pixels.width() << "x" << c.pixels.height() << "@" << c.scale);
        const QImage source = patterned(c.pixels);
        const std::optional<QImage> mosaic = Redaction::pixelateMatches(regions, source);
        ASSERT_TRUE(mosaic);
        EditorState state;
        Redaction::makeRedactionAnnotations(state, regions, c.pixels, c.scale);
        ASSERT_EQ(state.annotations.size(), regions.size());
        QRegion blurred;
        for (const Annotation &blur : state.annotations) {
            const QRectF points = QRectF(blur.start, blur.end).normalized();
            blurred += QRectF(points.topLeft() * c.scale, points.bottomRight() * c.scale).toAlignedRect();
        }
        QRegion changed;
        for (int y = 0; y < source.height(); ++y) {
            for (int x = 0; x < source.width(); ++x) {
                if (mosaic->pixel(x, y) != source.pixel(x, y))
                    changed += QRect(x, y, 1, 1);
            }
        }
        EXPECT_TRUE((changed - blurred).isEmpty())
            << "mosaic left readable by the editor: " << (changed - blurred).boundingRect().width();
        QRegion cells;
        for (const Match &region : regions)
            cells += Redaction::coverOf(region, c.pixels).rect;
        EXPECT_TRUE((blurred - cells).isEmpty()) << "the editor blurs past the mosaic's cells";
    }
}

QImage emailPage()
{
    return test::renderText(QSize(640, 140),
                            {{QStringLiteral("Write to jane.doe@example.com today"), {20, 60}},
                             {QStringLiteral("Nothing secret here"), {20, 110}}},
                            QStringLiteral("DejaVu Sans"), 18);
}

class RedactionWithSettings : public ::testing::Test
{
protected:
    void SetUp() override { qputenv("QUILLO_REDUCE_MOTION", "1"); }
    void TearDown() override { qunsetenv("QUILLO_REDUCE_MOTION"); }

    test::TextSettings settings;
    ManualScheduler clock;
    test::FakeWindowSystem windows;
    ScreenToast toast{clock, windows};
};

TEST_F(RedactionWithSettings, RedactSecretsAddsOneUndoStepOrNothing)
{
    const auto capture = CaptureResult::create(emailPage(), 1.0, CaptureResult::Kind::area);
    EditorDocument document(*capture, EditorSettings{});
    QFuture<std::optional<int>> run = Redaction::redactSecretsInDocument(document, settings.prefs);
    ASSERT_TRUE(QTest::qWaitFor([&] { return run.isFinished(); }, 30000));
    ASSERT_EQ(run.result(), std::optional<int>(1));
    ASSERT_EQ(document.state().annotations.size(), 1);
    EXPECT_EQ(document.undoStack()->count(), 1);
    EXPECT_EQ(document.undoStack()->undoText(), QStringLiteral("Redact Secrets"));
    document.undoStack()->undo();
    EXPECT_TRUE(document.state().annotations.isEmpty());

    const auto blank =
        CaptureResult::create(test::whitePage(QSize(200, 100)), 1.0, CaptureResult::Kind::area);
    EditorDocument empty(*blank, EditorSettings{});
    run = Redaction::redactSecretsInDocument(empty, settings.prefs);
    ASSERT_TRUE(QTest::qWaitFor([&] { return run.isFinished(); }, 30000));
    EXPECT_EQ(run.result(), std::optional<int>(0));
    EXPECT_EQ(empty.undoStack()->count(), 0);

    // The image is replaced while the scan runs: the answer is none and nothing is added.
    EditorDocument changed(*capture, EditorSettings{});
    run = Redaction::redactSecretsInDocument(changed, settings.prefs);
    EditorState replaced = changed.state();
    replaced.image = test::whitePage(QSize(640, 140));
    changed.commit(replaced, QStringLiteral("Crop"), changed.state());
    ASSERT_TRUE(QTest::qWaitFor([&] { return run.isFinished(); }, 30000));
    EXPECT_EQ(run.result(), std::nullopt);
    EXPECT_TRUE(changed.state().annotations.isEmpty());
}

TEST_F(RedactionWithSettings, AutomaticRedactionHidesTheAddressInImageAndOriginal)
{
    AutoRedactProcessor processor(settings.prefs, toast);
    const QImage page = emailPage();
    const auto untouched = [&](const std::shared_ptr<CaptureResult> &result) {
        QFuture<void> done = processor.process(result);
        EXPECT_TRUE(QTest::qWaitFor([&] { return done.isFinished(); }, 30000));
        processor.announce(result);
        EXPECT_EQ(result->image(), page);
        EXPECT_EQ(toast.current(), nullptr);
    };
    {
        SCOPED_TRACE("off by default");
        untouched(CaptureResult::create(page, 1.0, CaptureResult::Kind::area));
    }
    settings.prefs.setAutoRedact(true);
    {
        SCOPED_TRACE("a recording is never redacted here");
        CaptureResult::Fields fields;
        fields.videoURL = QUrl::fromLocalFile(QStringLiteral("/tmp/movie.mp4"));
        untouched(CaptureResult::create(page, 1.0, CaptureResult::Kind::area, fields));
    }

    CaptureResult::Fields fields;
    fields.original = page;
    const auto result = CaptureResult::create(page, 1.0, CaptureResult::Kind::area, fields);
    QFuture<void> done = processor.process(result);
    ASSERT_TRUE(QTest::qWaitFor([&] { return done.isFinished(); }, 30000));
    EXPECT_EQ(toast.current(), nullptr) << "the toast waits for the pipeline's announcement";
    processor.announce(result);
    ASSERT_TRUE(result->original());
    EXPECT_EQ(*result->original(), result->image()) << "no unredacted copy is kept";
    EXPECT_NE(result->image(), page);
    // The address ("jane.doe@example.com" after "Write to ") is covered: none of its dark ink is left, while
    // the second line is as it was.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(18);
    const QFontMetrics metrics(font);
    const int left = 20 + metrics.horizontalAdvance(QStringLiteral("Write to "));
    const QRect address(left, 60 - metrics.ascent(),
                        metrics.horizontalAdvance(QStringLiteral("jane.doe@example.com")), metrics.height());
    int ink = 0;
    for (int y = address.top(); y <= address.bottom(); ++y) {
        for (int x = address.left(); x <= address.right(); ++x) {
            if (qGray(page.pixel(x, y)) < 100)
                ink += result->image().pixel(x, y) == page.pixel(x, y);
        }
    }
    EXPECT_EQ(ink, 0);
    const auto argb = [](const QImage &image) { return image.convertToFormat(QImage::Format_ARGB32); };
    EXPECT_EQ(argb(result->image().copy(0, 90, 640, 50)), argb(page.copy(0, 90, 640, 50)));
    EXPECT_EQ(test::toastTexts(toast),
              (QStringList{QStringLiteral("Redacted 1 item"), QStringLiteral("Email")}));
}

// A dark terminal session: the editor's Redact Secrets and automatic redaction of a capture read the same
// picture the same way, so each hides as many regions, and every region the editor covers is a mosaic in the
// capture.
TEST_F(RedactionWithSettings, TheEditorAndACaptureHideTheSameSecretsOfAPicture)
{
    const QStringList session{
        QStringLiteral("$ cat notes.txt"),
        QStringLiteral("# ci key AKIAZ7RW2MQ9XK4LTN3B (rotate weekly)"),
        QStringLiteral(
            "curl -H \"Authorization: Bearer eyJhbGciOiJIUzI1NiJ9.eyJ1aWQiOiI0MDIyIn0.Qm9vZ2ll\" x"),
        QStringLiteral("-----BEGIN RSA PRIVATE KEY-----"),
        QStringLiteral("09:12:44 charge ok for lee.park@example.org"),
    };
    QList<test::PlacedText> lines;
    for (qsizetype i = 0; i < session.size(); ++i)
        lines.append({session[i], {10, 24 + 18 * int(i)}});
    const QImage page = test::renderText(QSize(900, 130), lines, QStringLiteral("DejaVu Sans Mono"), 13,
                                         QColor(208, 208, 208), QColor(30, 30, 30));
    const auto capture = CaptureResult::create(page, 1.0, CaptureResult::Kind::area);
    EditorDocument document(*capture, EditorSettings{});
    QFuture<std::optional<int>> edited = Redaction::redactSecretsInDocument(document, settings.prefs);
    ASSERT_TRUE(QTest::qWaitFor([&] { return edited.isFinished(); }, 30000));
    ASSERT_EQ(edited.result(), std::optional<int>(4)) << "the key, the token, the header and the address";

    settings.prefs.setAutoRedact(true);
    AutoRedactProcessor processor(settings.prefs, toast);
    const auto result = CaptureResult::create(page, 1.0, CaptureResult::Kind::area);
    QFuture<void> done = processor.process(result);
    ASSERT_TRUE(QTest::qWaitFor([&] { return done.isFinished(); }, 30000));
    processor.announce(result);
    EXPECT_EQ(test::toastTexts(toast).value(0), QStringLiteral("Redacted 4 items"));
    for (const Annotation &blur : document.state().annotations) {
        const QRect covered =
            QRectF(blur.start, blur.end).normalized().toAlignedRect().intersected(page.rect());
        int same = 0;
        for (int y = covered.top(); y <= covered.bottom(); ++y) {
            for (int x = covered.left(); x <= covered.right(); ++x)
                same += qGray(page.pixel(x, y)) > 120 && result->image().pixel(x, y) == page.pixel(x, y);
        }
        EXPECT_LE(same, 2) << "ink the editor covers is left in the capture";
    }
}

TEST(AutoRedactProcessor, TitleAndDetail)
{
    EXPECT_EQ(AutoRedactProcessor::title(1), QStringLiteral("Redacted 1 item"));
    EXPECT_EQ(AutoRedactProcessor::title(3), QStringLiteral("Redacted 3 items"));
    const QList<Match> regions{
        {QStringLiteral("Face"), {}}, {QStringLiteral("Email"), {}}, {QStringLiteral("Email"), {}}};
    EXPECT_EQ(AutoRedactProcessor::detail(regions), QStringLiteral("Email, Face"));
}

} // namespace
} // namespace quillo
