// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The batch export's file work with the real encoders and decoders: sizes and resolutions, each format
// read back, names reserved without ever overwriting, recordings copied, failures that leave nothing.
#include "history/BatchExport.h"
#include "HistoryTestSupport.h"
#include "core/FreeNameReservation.h"
#include "history/BatchExportCodecs.h"
#include "history/BatchExportItem.h"
#include "history/BatchExportRun.h"
#include "history/BatchExportSettings.h"
#include "imaging/HeifCodec.h"
#include "imaging/PngEncoder.h"
#include "support/FileSizeLimit.h"

#include <QProcess>
#include <QSignalSpy>

#include <csignal>

#include <cmath>

namespace quillo::test {

namespace {

class BatchExportTest : public ::testing::Test
{
protected:
    QString path(const QString &name) const { return m_dir.filePath(name); }

    // A PNG source as the history keeps it.
    QString source(const QImage &image, const QString &name = QStringLiteral("image.png"))
    {
        const QString file = path(name);
        writeBytes(file, PngEncoder::encode(image, 72).value_or(QByteArray()));
        return file;
    }

    // Runs the item into the test's folder and names its file as the run does; m_failure says why not.
    bool run(BatchExportItem item, const QString &name)
    {
        QFile::remove(path(name));
        item.folder = m_dir.path();
        Result<BatchExportFile> written = item.run();
        const Result<QString> named = written ? written->publish(name) : Result<QString>(written.error());
        m_failure = named ? QString() : named.error().userText;
        return bool(named);
    }

    static int dpi(const QImage &image) { return int(std::lround(image.dotsPerMeterX() * 0.0254)); }

    QStringList exported(const QString &folder) const
    {
        return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

    QTemporaryDir m_dir;
    QString m_failure;
};

QImage sized(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(30, 140, 220));
    return image;
}

struct SizeCase
{
    const char *name;
    BatchExport::Size size;
    double scale;
    qint64 maxWidth;
    QSize source;
    QSize expected;
    int dotsPerInch;
};

} // namespace

TEST_F(BatchExportTest, sizeOptionAndCaptureScaleGivePixelsAndResolution)
{
    using S = BatchExport::Size;
    const SizeCase cases[] = {
        {"original of a 2x capture", S::original, 2, 1600, {40, 20}, {40, 20}, 144},
        {"original of a 1x capture", S::original, 1, 1600, {40, 20}, {40, 20}, 72},
        {"1x of a 2x capture", S::x1, 2, 1600, {40, 20}, {20, 10}, 72},
        {"2x of a 2x capture", S::x2, 2, 1600, {40, 20}, {40, 20}, 144},
        {"2x of a 1x capture never enlarges", S::x2, 1, 1600, {40, 20}, {40, 20}, 72},
        {"2x of a 3x capture", S::x2, 3, 1600, {60, 30}, {40, 20}, 144},
        {"a scale below 1 counts as 1", S::x1, 0.5, 1600, {40, 20}, {40, 20}, 72},
        {"half", S::half, 2, 1600, {40, 20}, {20, 10}, 72},
        {"half rounds halves away from zero", S::half, 1, 1600, {41, 21}, {21, 11}, 72},
        {"half of one pixel stays one pixel", S::half, 1, 1600, {1, 1}, {1, 1}, 72},
        {"max width above the image never enlarges", S::maxWidth, 1, 100, {40, 20}, {40, 20}, 72},
        {"max width below the image", S::maxWidth, 2, 20, {40, 20}, {20, 10}, 72},
        {"max width 0 is 1 pixel", S::maxWidth, 1, 0, {40, 20}, {1, 1}, 72},
        {"negative max width is 1 pixel", S::maxWidth, 1, -5, {40, 20}, {1, 1}, 72},
    };
    for (const SizeCase &c : cases) {
        SCOPED_TRACE(c.name);
        const QString from = source(sized(c.source.width(), c.source.height()));
        ASSERT_TRUE(run({.isVideo = false,
                         .source = from,
                         .folder = {},
                         .scale = c.scale,
                         .format = BatchExport::Format::png,
                         .size = c.size,
                         .maxWidth = c.maxWidth,
                         .quality = 0.85},
                        QStringLiteral("out.png")));
        QImage written(path(QStringLiteral("out.png")));
        ASSERT_FALSE(written.isNull());
        EXPECT_EQ(written.size(), c.expected);
        EXPECT_EQ(dpi(written), c.dotsPerInch);
    }
}

TEST_F(BatchExportTest, eachFormatReadsBackWithinTolerance)
{
    // Opaque halves of two colours: lossy codecs keep them apart.
    QImage image(64, 32, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(200, 40, 40));
    for (int y = 0; y < 32; ++y)
        for (int x = 32; x < 64; ++x)
            image.setPixelColor(x, y, QColor(40, 60, 200));
    const QString from = source(image);
    for (const BatchExport::Format format : BatchExportCodecs::availableFormats()) {
        SCOPED_TRACE(BatchExport::rawValue(format).toStdString());
        const QString name = QStringLiteral("out.") + BatchExport::fileExtension(format);
        ASSERT_TRUE(run({.isVideo = false,
                         .source = from,
                         .folder = {},
                         .scale = 2,
                         .format = format,
                         .size = BatchExport::Size::original,
                         .maxWidth = 1600,
                         .quality = 0.9},
                        name));
        const QByteArray bytes = fileBytes(path(name));
        const QImage back = format == BatchExport::Format::heic
                                ? HeifCodec::decode(bytes, qint64(1) << 26).value_or(QImage())
                                : QImage::fromData(bytes);
        ASSERT_FALSE(back.isNull());
        ASSERT_EQ(back.size(), image.size());
        for (const QPoint probe : {QPoint(8, 16), QPoint(56, 16)}) {
            const QColor want = image.pixelColor(probe);
            const QColor got = back.pixelColor(probe);
            EXPECT_NEAR(got.red(), want.red(), 12);
            EXPECT_NEAR(got.green(), want.green(), 12);
            EXPECT_NEAR(got.blue(), want.blue(), 12);
        }
        if (format == BatchExport::Format::jpeg || format == BatchExport::Format::png) {
            EXPECT_EQ(dpi(back), 144);
        }
    }
}

TEST_F(BatchExportTest, jpegIsWhiteUnderTransparency)
{
    QImage image(40, 20, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    for (int y = 0; y < 20; ++y)
        for (int x = 20; x < 40; ++x)
            image.setPixelColor(x, y, Qt::black);
    ASSERT_TRUE(run({.isVideo = false,
                     .source = source(image),
                     .folder = {},
                     .scale = 1,
                     .format = BatchExport::Format::jpeg,
                     .size = BatchExport::Size::original,
                     .maxWidth = 1600,
                     .quality = 0.85},
                    QStringLiteral("out.jpg")));
    const QImage back(path(QStringLiteral("out.jpg")));
    ASSERT_FALSE(back.isNull());
    EXPECT_GE(qGray(back.pixel(5, 10)), 245);
    EXPECT_LE(qGray(back.pixel(35, 10)), 10);
}

TEST_F(BatchExportTest, failedItemLeavesNoFile)
{
    const struct
    {
        const char *name;
        bool isVideo;
        QByteArray source;
    } cases[] = {
        {"source is no image", false, "not an image"},
        {"source missing", false, {}},
        {"recording missing", true, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString from = path(QStringLiteral("source"));
        QFile::remove(from);
        if (!c.source.isEmpty())
            writeBytes(from, c.source);
        EXPECT_FALSE(run({.isVideo = c.isVideo,
                          .source = from,
                          .folder = {},
                          .scale = 1,
                          .format = BatchExport::Format::png,
                          .size = BatchExport::Size::original,
                          .maxWidth = 1600,
                          .quality = 0.85},
                         QStringLiteral("out.png")));
        EXPECT_FALSE(m_failure.isEmpty()) << "a failure says why";
        QStringList left = exported(m_dir.path());
        left.removeAll(QStringLiteral("source"));
        EXPECT_TRUE(left.isEmpty()) << left.join(u' ').toStdString();
    }
}

TEST_F(BatchExportTest, baseNamesAreCleaned)
{
    const struct
    {
        QString name;
        QString base;
    } cases[] = {
        {QStringLiteral("Shot.png"), QStringLiteral("Shot")},
        {QStringLiteral("Shot.final.heic"), QStringLiteral("Shot.final")},
        {QString(), QStringLiteral("Quillo")},
        {QStringLiteral(".png"), QStringLiteral("png")}, // never a hidden file
        {QStringLiteral(".."), QStringLiteral("Quillo")},
        {QStringLiteral("..hidden.png"), QStringLiteral("hidden")},
        {QStringLiteral("a/../b\x01.png"), QStringLiteral("a-..-b")},
        {QStringLiteral("   .mov"), QStringLiteral("Quillo")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(BatchExport::baseName(c.name), c.base);
    }
}

TEST_F(BatchExportTest, storedSettingsReadBackAndUnknownTextsGiveDefaults)
{
    DefaultsStore store(path(QStringLiteral("settings.json")));
    EXPECT_EQ(BatchExportSettings::load(store).format, BatchExport::Format::png);
    store.setValue(BatchExportSettings::formatKey, QStringLiteral("GIF"));
    store.setValue(BatchExportSettings::sizeKey, QStringLiteral("Huge"));
    store.setValue(BatchExportSettings::qualityKey, QStringLiteral("high"));
    store.setValue(BatchExportSettings::widthKey, QStringLiteral("wide"));
    BatchExportSettings settings = BatchExportSettings::load(store);
    EXPECT_EQ(settings.format, BatchExport::Format::png);
    EXPECT_EQ(settings.size, BatchExport::Size::original);
    EXPECT_DOUBLE_EQ(settings.quality, 0.85);
    EXPECT_EQ(settings.maxWidth, 0); // a wrong kind reads as 0, which the export takes as 1 pixel
    EXPECT_TRUE(settings.folderPath.isEmpty());

    settings = {BatchExport::Format::webp, BatchExport::Size::maxWidth, 800, 0.6, QStringLiteral("/tmp/x")};
    settings.store(store);
    EXPECT_EQ(store.stringValue(BatchExportSettings::formatKey), QStringLiteral("WebP"));
    EXPECT_EQ(store.stringValue(BatchExportSettings::sizeKey), QStringLiteral("Max width…"));
    const BatchExportSettings back = BatchExportSettings::load(store);
    EXPECT_EQ(back.format, BatchExport::Format::webp);
    EXPECT_EQ(back.size, BatchExport::Size::maxWidth);
    EXPECT_EQ(back.maxWidth, 800);
    EXPECT_DOUBLE_EQ(back.quality, 0.6);
    EXPECT_EQ(back.folderPath, QStringLiteral("/tmp/x"));

    store.setValue(BatchExportSettings::qualityKey, 7.0);
    EXPECT_DOUBLE_EQ(BatchExportSettings::load(store).quality, 1.0);
}

// Whole runs into a folder: names reserved in list order, results counted, cancel and races.
class BatchExportRunTest : public BatchExportTest
{
protected:
    BatchExportRun::Entry shot(const QString &base)
    {
        const QString from = source(quadrants(), base + QStringLiteral("-source.png"));
        return {.isVideo = false,
                .source = from,
                .baseName = base,
                .extension = QStringLiteral("webp"),
                .scale = 2};
    }

    // exported, cancelled
    std::pair<int, bool> runAll(QList<BatchExportRun::Entry> entries, const QString &folder, int parallel,
                                std::function<void(BatchExportRun &, int)> onProgress = {})
    {
        BatchExportSettings settings;
        settings.format = BatchExport::Format::webp;
        BatchExportRun run(std::move(entries), folder, settings, parallel);
        std::optional<std::pair<int, bool>> result;
        QObject::connect(&run, &BatchExportRun::finished,
                         [&](int exported, bool cancelled, const QString &failure) {
                             result = {exported, cancelled};
                             m_failure = failure;
                         });
        if (onProgress)
            QObject::connect(&run, &BatchExportRun::progressed, [&](int done) { onProgress(run, done); });
        run.start();
        EXPECT_TRUE(waitUntil([&] { return result.has_value(); }, 20000));
        return result.value_or(std::pair{-1, false});
    }
};

TEST_F(BatchExportRunTest, namesClashNumberedInListOrderAndRecordingsCopiedAsTheyAre)
{
    const QString folder = path(QStringLiteral("out"));
    QDir().mkpath(folder);
    writeBytes(folder + QStringLiteral("/Shot.webp"), "the user's own file");
    const QByteArray movie = QByteArray("movie bytes ").repeated(300000); // larger than one copy chunk
    writeBytes(path(QStringLiteral("video.mov")), movie);
    QList<BatchExportRun::Entry> entries{shot(QStringLiteral("Shot")),
                                         shot(QStringLiteral("Shot")),
                                         shot(QStringLiteral("Quillo")),
                                         {.isVideo = true,
                                          .source = path(QStringLiteral("video.mov")),
                                          .baseName = QStringLiteral("Shot"),
                                          .extension = QStringLiteral("mov"),
                                          .scale = 2}};
    for (const int parallel : {1, 4}) {
        SCOPED_TRACE(parallel);
        const QString into = folder + QString::number(parallel);
        QDir().mkpath(into);
        writeBytes(into + QStringLiteral("/Shot.webp"), "the user's own file");
        EXPECT_EQ(runAll(entries, into, parallel), std::pair(4, false));
        EXPECT_EQ(exported(into), QStringList({QStringLiteral("Quillo.webp"), QStringLiteral("Shot 2.webp"),
                                               QStringLiteral("Shot 3.webp"), QStringLiteral("Shot.mov"),
                                               QStringLiteral("Shot.webp")}));
        EXPECT_EQ(fileBytes(into + QStringLiteral("/Shot.webp")), "the user's own file");
        EXPECT_EQ(fileBytes(into + QStringLiteral("/Shot.mov")), movie);
        EXPECT_FALSE(QImage(into + QStringLiteral("/Shot 2.webp")).isNull());
    }
}

TEST_F(BatchExportRunTest, folderThatCannotBeWrittenExportsNothing)
{
    // Below a plain file: no folder can be made there, whoever runs the test (root writes anywhere else).
    writeBytes(path(QStringLiteral("plain")), "a file");
    const QString folder = path(QStringLiteral("plain/Exports"));
    EXPECT_FALSE(QDir().mkpath(folder));
    EXPECT_EQ(
        runAll({shot(QStringLiteral("a")), shot(QStringLiteral("b")), shot(QStringLiteral("c"))}, folder, 2),
        std::pair(0, false));
    EXPECT_FALSE(m_failure.isEmpty()) << "the reason reaches the result";
    EXPECT_EQ(BatchExport::resultText(0, 3, QStringLiteral("Exports"), m_failure),
              QStringLiteral("Exported 0 of 3 to Exports: ") + m_failure);
}

// A name longer than a file name may be (100 CJK characters are 300 bytes) is shortened by bytes, keeping
// room for a number, and never cut inside a character.
TEST_F(BatchExportRunTest, longNamesAreShortenedToFitWithRoomForANumber)
{
    const QString cjk = QString(100, QChar(0x6F22));
    const QString emoji =
        QString::fromUtf8("\xF0\x9F\x93\xB7").repeated(70); // 4 bytes, two UTF-16 units each
    const struct
    {
        const char *name;
        QString base;
        QString extension;
        QString expected;
    } cases[] = {
        {"short", QStringLiteral("Shot"), QStringLiteral("png"), QStringLiteral("Shot.png")},
        {"CJK", cjk, QStringLiteral("webp"), QString(81, QChar(0x6F22)) + QStringLiteral(".webp")},
        {"emoji", emoji, QStringLiteral("png"), QString::fromUtf8("\xF0\x9F\x93\xB7").repeated(61) + ".png"},
        {"ASCII at the bound", QString(247, u'a'), QStringLiteral("png"), QString(244, u'a') + ".png"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = BatchExport::fileName(c.base, c.extension);
        EXPECT_EQ(name, c.expected);
        EXPECT_LE(FreeNameReservation::numberedName(name, 999999).toUtf8().size(), 255);
    }

    const QString folder = path(QStringLiteral("out"));
    QDir().mkpath(folder);
    BatchExportRun::Entry longName = shot(QStringLiteral("long"));
    longName.baseName = cjk;
    EXPECT_EQ(runAll({longName, longName}, folder, 2), std::pair(2, false)) << m_failure.toStdString();
    const QString first = QString(81, QChar(0x6F22));
    EXPECT_EQ(exported(folder),
              QStringList({first + QStringLiteral(" 2.webp"), first + QStringLiteral(".webp")}));
}

TEST_F(BatchExportRunTest, cancelKeepsWhatWasWrittenAndStartsNothingMore)
{
    const QString folder = path(QStringLiteral("out"));
    QDir().mkpath(folder);
    QList<BatchExportRun::Entry> entries;
    for (int i = 0; i < 6; ++i)
        entries << shot(QStringLiteral("item %1").arg(i));
    const auto result = runAll(entries, folder, 1, [](BatchExportRun &run, int) { run.cancel(); });
    EXPECT_EQ(result, std::pair(1, true));
    EXPECT_EQ(exported(folder), QStringList{QStringLiteral("item 0.webp")});
    EXPECT_FALSE(QImage(folder + QStringLiteral("/item 0.webp")).isNull());
}

// A full disk (a file-size limit, as a quota or a full disk refuses): the first refusal stops the run;
// nothing more is decoded and encoded only to fail alike, and the reason is the disk's.
TEST_F(BatchExportRunTest, aFullDiskStopsTheRunAtTheFirstRefusal)
{
    QList<BatchExportRun::Entry> entries;
    for (int i = 0; i < 12; ++i)
        entries << shot(QStringLiteral("item %1").arg(i));
    for (const int parallel : {1, 4}) {
        SCOPED_TRACE(parallel);
        const QString folder = path(QStringLiteral("full%1").arg(parallel));
        QDir().mkpath(folder);
        int settled = 0;
        std::pair<int, bool> result;
        {
            test::FileSizeLimit full(16);
            result = runAll(entries, folder, parallel, [&](BatchExportRun &, int done) { settled = done; });
        }
        EXPECT_EQ(result, std::pair(0, false));
        EXPECT_LE(settled, parallel) << "only the items already on their way settle";
        EXPECT_TRUE(m_failure.endsWith(qt_error_string(EFBIG))) << m_failure.toStdString();
        EXPECT_TRUE(exported(folder).isEmpty());
    }
}

TEST_F(BatchExportRunTest, twoExportsRacingIntoOneFolderWriteDistinctFiles)
{
    const QString folder = path(QStringLiteral("out"));
    QDir().mkpath(folder);
    QList<BatchExportRun::Entry> entries;
    for (int i = 0; i < 4; ++i)
        entries << shot(QStringLiteral("Shot"));
    BatchExportSettings settings;
    settings.format = BatchExport::Format::png;
    BatchExportRun first(entries, folder, settings, 2);
    BatchExportRun second(entries, folder, settings, 2);
    int finished = 0;
    QList<int> exportedCounts;
    for (BatchExportRun *run : {&first, &second})
        QObject::connect(run, &BatchExportRun::finished, [&](int exported, bool, const QString &) {
            exportedCounts << exported;
            ++finished;
        });
    first.start();
    second.start();
    ASSERT_TRUE(waitUntil([&] { return finished == 2; }, 20000));
    EXPECT_EQ(exportedCounts, QList<int>({4, 4}));
    const QStringList files = exported(folder);
    EXPECT_EQ(files.size(), 8);
    for (const QString &file : files)
        EXPECT_FALSE(QImage(folder + u'/' + file).isNull()) << file.toStdString();
}

namespace {

constexpr char killFolderVariable[] = "QUILLO_EXPORT_KILL_FOLDER";

// Fine detail that takes the PNG encoder a while.
QImage noisy(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    quint32 state = 7;
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            state = state * 1664525u + 1013904223u;
            line[x] = state >> 8;
        }
    }
    return image;
}

} // namespace

// The exporting half of the test below: this program started again with a folder in its environment,
// exporting into folder/out until it is killed. Skipped in a normal run.
TEST(BatchExportKillChild, exportUntilKilled)
{
    const QString folder = qEnvironmentVariable(killFolderVariable);
    if (folder.isEmpty())
        GTEST_SKIP() << "only runs as the child of aKilledExportLeavesOnlyWholeFiles";
    const QString from = folder + QStringLiteral("/source.png");
    writeBytes(from, PngEncoder::encode(noisy(2400, 1600), 72).value_or(QByteArray()));
    QList<BatchExportRun::Entry> entries(8, {.isVideo = false,
                                             .source = from,
                                             .baseName = QStringLiteral("Shot"),
                                             .extension = QStringLiteral("png"),
                                             .scale = 1});
    for (;;) {
        BatchExportRun run(entries, folder + QStringLiteral("/out"), BatchExportSettings(), 4);
        bool done = false;
        QObject::connect(&run, &BatchExportRun::finished, [&] { done = true; });
        run.start();
        waitUntil([&] { return done; }, 600000);
    }
}

TEST_F(BatchExportTest, aKilledExportLeavesOnlyWholeFiles)
{
    const QString out = path(QStringLiteral("out"));
    ASSERT_TRUE(QDir().mkpath(out));
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(killFolderVariable), m_dir.path());
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=BatchExportKillChild.*")});
    ASSERT_TRUE(child.waitForStarted());
    // Killed with files named and more in flight.
    const bool caught = waitUntil([&] { return exported(out).size() >= 3; }, 60000);
    ::kill(pid_t(child.processId()), SIGKILL);
    ASSERT_TRUE(child.waitForFinished(10000));
    ASSERT_TRUE(caught) << "the child never exported";

    const QStringList files = exported(out);
    ASSERT_FALSE(files.isEmpty());
    for (const QString &file : files) {
        SCOPED_TRACE(file.toStdString());
        EXPECT_FALSE(file.startsWith(u'.')) << "no temporary left in the user's folder";
        const QImage image(out + u'/' + file);
        EXPECT_EQ(image.size(), QSize(2400, 1600)) << QFileInfo(out + u'/' + file).size() << " bytes";
    }
}

TEST(BatchExportTextTest, titlesAndResults)
{
    EXPECT_EQ(BatchExport::title(1), QStringLiteral("Export 1 Item"));
    EXPECT_EQ(BatchExport::title(3), QStringLiteral("Export 3 Items"));
    EXPECT_EQ(BatchExport::resultText(3, 3, QStringLiteral("Screenshots")),
              QStringLiteral("Exported 3 to Screenshots"));
    EXPECT_EQ(BatchExport::resultText(2, 3, QStringLiteral("Screenshots")),
              QStringLiteral("Exported 2 of 3 to Screenshots"));
}

} // namespace quillo::test
