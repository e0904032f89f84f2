// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "PipelineTestSupport.h"

#include "imaging/ImageOps.h"
#include "support/FileSizeLimit.h"

#include <QFileInfo>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QThreadPool>

using namespace quillo;
using namespace quillo::test;

namespace {

// Finishes a little later, so that a step that does not wait for it shows up in the order of calls.
class DelayedRedaction : public PostProcessor
{
public:
    explicit DelayedRedaction(QStringList &calls) : m_calls(calls) {}
    QFuture<void> process(const std::shared_ptr<CaptureResult> &) override
    {
        auto promise = std::make_shared<QPromise<void>>();
        promise->start();
        QTimer::singleShot(30, [this, promise] {
            m_calls << QStringLiteral("redact");
            promise->finish();
        });
        return promise->future();
    }

private:
    QStringList &m_calls;
};

// Composes the capture onto a plain card 10 pixels larger on every side, as a background would.
class CardBackground : public PostProcessor
{
public:
    explicit CardBackground(QStringList &calls, std::function<void()> onProcess = {})
        : m_calls(calls), m_onProcess(std::move(onProcess))
    {
    }
    QFuture<void> process(const std::shared_ptr<CaptureResult> &result) override
    {
        m_calls << QStringLiteral("background");
        QImage card(result->image().width() + 20, result->image().height() + 20,
                    QImage::Format_ARGB32_Premultiplied);
        card.fill(QColor(200, 220, 240));
        QPainter(&card).drawImage(10, 10, result->image());
        result->setImage(card);
        result->setBackground(BackgroundPresetData());
        if (m_onProcess)
            m_onProcess();
        return QtFuture::makeReadyFuture();
    }

private:
    QStringList &m_calls;
    std::function<void()> m_onProcess;
};

class PipelineTest : public PipelineFixture
{
protected:
    void switchOnEveryStep()
    {
        for (auto setter : {&CapturePreferences::setAfterSave, &CapturePreferences::setAfterCopy,
                            &CapturePreferences::setAfterUpload, &CapturePreferences::setAfterShowQuickAccess,
                            &CapturePreferences::setAfterAnnotate, &CapturePreferences::setAfterPin})
            (m_preferences.*setter)(true);
    }
};

TEST_F(PipelineTest, runsProcessorsThenEveryDeliveryStepInItsFixedOrder)
{
    switchOnEveryStep();
    m_preferences.setClipboardMode(ClipboardMode::fileAndImage);
    bool clipboardHeldImageAtUpload = false;
    PipelineServices services = m_log.services();
    services.autoRedact = std::make_shared<DelayedRedaction>(m_log.calls);
    services.autoBackground = std::make_shared<CardBackground>(m_log.calls);
    m_log.uploads.onUpload = [&](const auto &) {
        m_log.calls << QStringLiteral("upload");
        clipboardHeldImageAtUpload =
            QGuiApplication::clipboard()->mimeData()->hasFormat(QStringLiteral("image/png"));
    };
    Pipeline pipeline(m_preferences, services, temporaryFolder());
    m_log.watch(pipeline);
    const auto result = screenshot();

    ASSERT_TRUE(waitFor(pipeline.run(result)));

    EXPECT_EQ(m_log.calls, (QStringList{"redact", "background", "lastResult", "lastCaptureURL", "history",
                                        "upload", "quickAccess", "editor", "pin"}));
    EXPECT_EQ(m_log.shell.lastResult, result);
    // Save comes before history, so history gets the export file; copy comes before upload.
    ASSERT_TRUE(result->savedToExportLocation());
    EXPECT_EQ(m_log.fileAtHistory, result->fileURL());
    EXPECT_EQ(QFileInfo(result->fileURL()->toLocalFile()).absolutePath(), exportFolder());
    EXPECT_TRUE(clipboardHeldImageAtUpload);
    EXPECT_EQ(result->historyID(), result->id());
    EXPECT_EQ(m_log.pinHistoryIDs, QList<std::optional<QUuid>>{result->id()});
    EXPECT_EQ(m_log.history.pinnedIDs, QList<QUuid>{result->id()});
    // The saved file is the processed image (the card), the original the unprocessed capture.
    EXPECT_EQ(result->image().size(), QSize(60, 40));
    EXPECT_TRUE(samePixels(*ImageOps::load(result->fileURL()->toLocalFile()), result->image()));
    EXPECT_TRUE(samePixels(*result->original(), patterned()));
}

// The copy after a save offers the PNG the save encoded rather than encoding it again, but only bytes
// that are a PNG of the very image it copies.
TEST_F(PipelineTest, copyAfterSaveOffersThePngOfTheImageItCopies)
{
    struct Case
    {
        FileFormat format;
        ClipboardMode mode;
        bool sameBytesAsFile;
    };
    for (const Case &c : {Case{FileFormat::png, ClipboardMode::fileAndImage, true},
                          Case{FileFormat::png, ClipboardMode::imageOnly, true},
                          Case{FileFormat::jpg, ClipboardMode::fileAndImage, false}}) {
        SCOPED_TRACE(int(c.format) * 10 + int(c.mode));
        m_preferences.setAfterSave(true);
        m_preferences.setAfterCopy(true);
        m_preferences.setFileFormat(c.format);
        m_preferences.setClipboardMode(c.mode);
        PipelineServices services = m_log.services();
        services.autoBackground = std::make_shared<CardBackground>(m_log.calls);
        Pipeline pipeline(m_preferences, services, temporaryFolder());
        const auto result = screenshot(patterned(), 2);

        ASSERT_TRUE(waitFor(pipeline.run(result)));

        ASSERT_TRUE(result->fileURL());
        const QByteArray copied = QGuiApplication::clipboard()->mimeData()->data(QStringLiteral("image/png"));
        QImage decoded;
        ASSERT_TRUE(decoded.loadFromData(copied, "PNG"));
        EXPECT_TRUE(samePixels(decoded, result->image()));
        EXPECT_NEAR(decoded.dotsPerMeterX() * 0.0254, 144, 1);
        QFile file(result->fileURL()->toLocalFile());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll() == copied, c.sameBytesAsFile);
    }
}

TEST_F(PipelineTest, eachStepReadsItsSettingWhenItsTurnComes)
{
    m_preferences.setAfterCopy(true);
    PipelineServices services = m_log.services();
    // Switched while earlier steps run: the later steps must see the new values.
    services.autoBackground =
        std::make_shared<CardBackground>(m_log.calls, [this] { m_preferences.setAddFrame(true); });
    m_log.history.onAdd = [this](const auto &) {
        m_log.calls << QStringLiteral("history");
        m_preferences.setAfterCopy(false);
        m_preferences.setAfterShowQuickAccess(true);
    };
    Pipeline pipeline(m_preferences, services, temporaryFolder());
    m_log.watch(pipeline);
    const auto result = screenshot();

    ASSERT_TRUE(waitFor(pipeline.run(result)));

    EXPECT_EQ(m_log.calls, (QStringList{"background", "lastResult", "history", "quickAccess"}));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before"))
        << "copy ran after it was switched off";
    // The frame was switched on by the background step: the card's corner is darkened, its inside not.
    EXPECT_LT(qRed(result->image().pixel(0, 0)), 200);
    EXPECT_EQ(result->image().pixel(1, 1), QColor(200, 220, 240).rgb());
}

// History comes before copy: a temporary file the copy writes is not what history records.
TEST_F(PipelineTest, unsavedCaptureReachesHistoryBeforeCopyWritesItsTemporaryFile)
{
    m_preferences.setAfterCopy(true);
    m_preferences.setClipboardMode(ClipboardMode::fileAndImage);
    const auto result = screenshot();

    ASSERT_TRUE(waitFor(pipeline().run(result)));

    EXPECT_EQ(m_log.fileAtHistory, std::nullopt);
    ASSERT_TRUE(result->fileURL());
    EXPECT_EQ(QFileInfo(result->fileURL()->toLocalFile()).absolutePath(), temporaryFolder());
    EXPECT_FALSE(result->savedToExportLocation());
}

TEST_F(PipelineTest, historyOffLeavesNoHistoryIdAndPinMarksNothing)
{
    m_log.history.retention = 0;
    m_preferences.setAfterPin(true);
    const auto result = screenshot();

    ASSERT_TRUE(waitFor(pipeline().run(result)));

    EXPECT_FALSE(m_log.calls.contains(QStringLiteral("history")));
    EXPECT_FALSE(result->historyID());
    EXPECT_EQ(m_log.pinHistoryIDs, QList<std::optional<QUuid>>{std::nullopt});
    EXPECT_TRUE(m_log.history.pinnedIDs.isEmpty());
}

TEST_F(PipelineTest, editorStepOpensTheEditorThatFitsTheResult)
{
    m_preferences.setAfterAnnotate(true);
    const QUrl movie = QUrl::fromLocalFile(m_dir.filePath(QStringLiteral("movie.mp4")));
    ASSERT_TRUE(waitFor(pipeline().run(screenshot())));
    ASSERT_TRUE(waitFor(pipeline().run(recording(movie))));

    EXPECT_EQ(m_log.calls.filter(QStringLiteral("ditor")), (QStringList{"editor", "videoEditor"}));
    EXPECT_EQ(m_log.shell.videoEditors, QList<QUrl>{movie});
}

TEST_F(PipelineTest, savesOnceEvenWhenAskedTwiceOrWhileTheFirstSaveRuns)
{
    const auto first = screenshot();
    ASSERT_TRUE(waitFor(pipeline().save(first)));
    ASSERT_TRUE(waitFor(pipeline().save(first)));

    const auto second = screenshot();
    QFuture<void> a = pipeline().save(second);
    QFuture<void> b = pipeline().save(second);
    ASSERT_TRUE(waitFor(a));
    ASSERT_TRUE(waitFor(b));

    EXPECT_EQ(entries(exportFolder()).size(), 2) << entries(exportFolder()).join(", ").toStdString();
    EXPECT_TRUE(first->savedToExportLocation());
    EXPECT_EQ(m_log.calls.count(QStringLiteral("lastCaptureURL")), 2);
}

// Each neighbour gets the capture itself: history the new item, and its file once a later save (from Quick
// Access) writes one; the upload the capture; the recorder the save of a recording's movie.
TEST_F(PipelineTest, historyUploadAndRecordingSaveReceiveTheCapture)
{
    m_preferences.setAfterUpload(true);
    const auto shot = screenshot();
    const auto movie = recording(QUrl::fromLocalFile(m_dir.filePath(QStringLiteral("movie.mp4"))));

    ASSERT_TRUE(waitFor(pipeline().run(shot)));
    ASSERT_TRUE(waitFor(pipeline().run(movie)));
    using Results = QList<std::shared_ptr<CaptureResult>>;
    EXPECT_EQ(m_log.history.added, (Results{shot, movie}));
    EXPECT_EQ(m_log.uploads.uploaded, (Results{shot, movie}));
    EXPECT_TRUE(m_log.history.files.isEmpty());
    EXPECT_TRUE(m_log.recording.saved.isEmpty());

    ASSERT_TRUE(waitFor(pipeline().save(shot)));
    ASSERT_TRUE(waitFor(pipeline().save(movie)));
    ASSERT_TRUE(shot->fileURL());
    EXPECT_EQ(m_log.history.files, (QList<QPair<QUuid, QUrl>>{{shot->id(), *shot->fileURL()}}));
    EXPECT_EQ(m_log.recording.saved, Results{movie});
}

// A recording's movie is moved by the recording save; the image path must not write its still as well.
TEST_F(PipelineTest, recordingGoesToTheRecordingSaveAndNothingIsWrittenForIt)
{
    m_preferences.setAfterSave(true);
    const auto movie = recording(QUrl::fromLocalFile(m_dir.filePath(QStringLiteral("movie.mp4"))));

    ASSERT_TRUE(waitFor(pipeline().run(movie)));
    ASSERT_TRUE(waitFor(pipeline().save(movie)));

    EXPECT_EQ(m_log.calls.count(QStringLiteral("saveRecording")), 2);
    EXPECT_FALSE(m_log.calls.contains(QStringLiteral("lastCaptureURL")));
    EXPECT_EQ(entries(exportFolder()), QStringList());
    EXPECT_EQ(entries(temporaryFolder()), QStringList());
    EXPECT_FALSE(movie->fileURL());
}

TEST_F(PipelineTest, fileForARecordingIsItsMovie)
{
    const QUrl movieFile = QUrl::fromLocalFile(m_dir.filePath(QStringLiteral("movie.mp4")));
    struct Case
    {
        const char *name;
        std::optional<QUrl> fileURL;
    };
    const Case cases[] = {
        {"movie only", std::nullopt},
        {"movie and a file", QUrl::fromLocalFile(m_dir.filePath(QStringLiteral("still.png")))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto movie = recording(movieFile);
        movie->setFileURL(c.fileURL);
        const QFuture<Result<QUrl>> answer = pipeline().fileURL(movie);
        ASSERT_TRUE(waitFor(answer));
        ASSERT_TRUE(answer.result());
        EXPECT_EQ(*answer.result(), movieFile);
        EXPECT_EQ(movie->fileURL(), c.fileURL);
    }
    EXPECT_EQ(entries(temporaryFolder()), QStringList());
}

TEST_F(PipelineTest, twoFileRequestsWhileTheFileIsWrittenShareIt)
{
    const auto result = screenshot();
    const QFuture<Result<QUrl>> first = pipeline().fileURL(result);
    const QFuture<Result<QUrl>> second = pipeline().fileURL(result);
    ASSERT_TRUE(waitFor(first));
    ASSERT_TRUE(waitFor(second));

    ASSERT_TRUE(first.result());
    ASSERT_TRUE(second.result());
    EXPECT_EQ(*first.result(), *second.result());
    EXPECT_EQ(result->fileURL(), *first.result());
    EXPECT_EQ(entries(temporaryFolder()).size(), 1) << entries(temporaryFolder()).join(", ").toStdString();
}

TEST_F(PipelineTest, savedFileIsTheExportNameInTheFilingFolderAtTheCaptureScale)
{
    m_preferences.setFileByApp(true);
    m_preferences.setFileNamePattern(QStringLiteral("{app} {date}"));
    m_preferences.setRetinaSuffix(true);
    m_preferences.setFileFormat(FileFormat::jpg);
    const QDateTime at(QDate(2025, 1, 31), QTime(14, 5, 9));
    CaptureResult::Fields fields;
    fields.appName = QStringLiteral("Web/Browser");
    fields.createdAt = at;
    const auto result = screenshot(patterned(), 2, CaptureResult::Kind::area, fields);
    result->setHistoryID(result->id());

    ASSERT_TRUE(waitFor(pipeline().save(result)));

    const QString expected = exportFolder() + QStringLiteral("/Web-Browser/Web-Browser 2025-01-31@2x.jpg");
    ASSERT_EQ(result->fileURL(), QUrl::fromLocalFile(expected));
    EXPECT_EQ(m_log.shell.lastCaptureURL, QUrl::fromLocalFile(expected));
    EXPECT_EQ(m_log.history.files,
              (QList<QPair<QUuid, QUrl>>{{result->id(), QUrl::fromLocalFile(expected)}}));
    const QImage written(expected);
    EXPECT_EQ(written.size(), QSize(40, 20));
    EXPECT_NEAR(written.dotsPerMeterX() * 0.0254, 144, 1);
}

TEST_F(PipelineTest, failedSaveSoundsTheAlertLeavesNothingBehindAndTheRunGoesOn)
{
    struct Case
    {
        const char *name;
        std::function<void()> arrange; // sets the export location up to fail
        Error::Kind kind;              // what saveFailed reports
        QString folder;                // the folder saveFailed names
        QImage image = patterned();
        bool limitFileSize = false;
    };
    const QString blocker = m_dir.filePath(QStringLiteral("not-a-folder"));
    const QList<Case> cases = {
        {"export location is a file",
         [this, blocker] {
             QFile(blocker).open(QIODevice::WriteOnly);
             m_preferences.setExportLocation(blocker);
         },
         Error::Kind::notFound, blocker},
        {"folder cannot be created",
         [this, blocker] {
             QFile(blocker).open(QIODevice::WriteOnly);
             m_preferences.setExportLocation(blocker + QStringLiteral("/Screens"));
         },
         Error::Kind::notFound, blocker + QStringLiteral("/Screens")},
        {"folder is not writable",
         [this] {
             QDir().mkpath(exportFolder());
             QFile::setPermissions(exportFolder(), QFile::ReadOwner | QFile::ExeOwner);
         },
         Error::Kind::permissionDenied, exportFolder()},
        {"disk is full", [this] { QDir().mkpath(exportFolder()); }, Error::Kind::diskFull, exportFolder(),
         patterned(), true},
        {"image cannot be encoded", [] {}, Error::Kind::invalid, exportFolder(), QImage()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        m_preferences.setExportLocation(exportFolder());
        QFile::remove(blocker);
        c.arrange();
        if (std::string(c.name) == "folder is not writable" && QFileInfo(exportFolder()).isWritable()) {
            QFile::setPermissions(exportFolder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            continue; // root writes anyway; the other cases cover the path
        }
        m_preferences.setAfterSave(true);
        m_preferences.setAfterShowQuickAccess(true);
        m_log.calls.clear();
        QList<QPair<Error, QString>> failures;
        const QMetaObject::Connection counting =
            QObject::connect(&pipeline(), &Pipeline::saveFailed, &pipeline(),
                             [&failures](const Error &error, const QString &folder) {
                                 failures.append({error, folder});
                             });
        const auto result = screenshot(c.image);
        const QUuid earlierItem = QUuid::createUuid();
        result->setHistoryID(earlierItem);

        {
            std::optional<FileSizeLimit> limit;
            if (c.limitFileSize)
                limit.emplace(64);
            ASSERT_TRUE(waitFor(pipeline().run(result)));
        }

        QObject::disconnect(counting);
        ASSERT_EQ(failures.size(), 1);
        EXPECT_EQ(failures.front().first.kind, c.kind);
        EXPECT_FALSE(failures.front().first.detail.isEmpty());
        EXPECT_EQ(failures.front().second, c.folder);
        EXPECT_FALSE(result->savedToExportLocation());
        EXPECT_FALSE(result->fileURL());
        EXPECT_TRUE(m_log.history.files.isEmpty());
        EXPECT_EQ(m_log.calls, (QStringList{"lastResult", "alert", "history", "quickAccess"}));
        if (QFileInfo(exportFolder()).isDir()) {
            EXPECT_EQ(entries(exportFolder()), QStringList()) << "something was left at the export address";
        }
        QFile::setPermissions(exportFolder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QDir(exportFolder()).removeRecursively();
    }
}

TEST_F(PipelineTest, namePromptNameIsCleanedAndNumberedWhenTaken)
{
    m_preferences.setAskForName(true);
    struct Case
    {
        const char *name;
        QString typed;
        bool pressSave;
        QString expected;
    };
    const QDateTime at(QDate(2025, 1, 31), QTime(14, 5, 9));
    const QString defaultName = QStringLiteral("Quillo 2025-01-31 at 14.05.09");
    const QList<Case> cases = {
        {"slash and colon", QStringLiteral("a/b:c"), true, QStringLiteral("a-b.c.png")},
        {"same name again", QStringLiteral("a/b:c"), true, QStringLiteral("a-b.c 2.png")},
        {"spaces and tabs trimmed, tokens kept", QStringLiteral(" \t{date} x\t "), true,
         QStringLiteral("{date} x.png")},
        {"blank entry", QStringLiteral(" \t "), true, defaultName + QStringLiteral(".png")},
        {"use default", QStringLiteral("typed"), false, defaultName + QStringLiteral(" 2.png")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = screenshot(patterned(), 2, CaptureResult::Kind::area, madeAt(at));
        QFuture<void> saving = pipeline().save(result);
        NamePrompt *prompt = waitForNamePrompt();
        ASSERT_NE(prompt, nullptr);
        EXPECT_EQ(prompt->nameField()->text(), defaultName)
            << "the proposal is the default name without extension";
        prompt->nameField()->setText(c.typed);
        (c.pressSave ? prompt->saveButton() : prompt->useDefaultButton())->click();
        ASSERT_TRUE(waitFor(saving));
        EXPECT_EQ(result->fileURL(), QUrl::fromLocalFile(exportFolder() + QLatin1Char('/') + c.expected));
    }
}

TEST_F(PipelineTest, namePromptShowsItsMessageFieldAndButtons)
{
    NamePrompt prompt(QStringLiteral("Proposed"));
    const auto labels = prompt.findChildren<QLabel *>();
    ASSERT_EQ(labels.size(), 1);
    EXPECT_EQ(labels.first()->text(), QStringLiteral("Name this capture"));
    EXPECT_EQ(prompt.nameField()->size(), QSize(280, 24));
    EXPECT_EQ(prompt.saveButton()->text(), QStringLiteral("Save"));
    EXPECT_TRUE(prompt.saveButton()->isDefault());
    EXPECT_EQ(prompt.useDefaultButton()->text(), QStringLiteral("Use Default"));
    EXPECT_FALSE(prompt.answer()) << "no answer before Save ended the prompt";
}

TEST_F(PipelineTest, settingChangedDuringTheNamePromptCountsForLaterSteps)
{
    m_preferences.setAskForName(true);
    m_preferences.setAfterSave(true);
    m_preferences.setAfterShowQuickAccess(true);
    QFuture<void> running = pipeline().run(screenshot());
    NamePrompt *prompt = waitForNamePrompt();
    ASSERT_NE(prompt, nullptr);
    m_preferences.setAfterShowQuickAccess(false);
    m_preferences.setAfterPin(true);
    prompt->saveButton()->click();
    ASSERT_TRUE(waitFor(running));
    EXPECT_EQ(m_log.calls, (QStringList{"lastResult", "lastCaptureURL", "history", "pin"}));
}

} // namespace

// A quit lands at any point of a run: the capture is then whole in the export folder and the history, or in
// neither. The event loop stops with the quit, so nothing after it may carry the run on; the workers still
// finish, as they do when the process ends.
TEST(PipelineQuitTest, aCaptureIsInTheExportFolderAndTheHistoryOrInNeither)
{
    QImage noisy(2400, 1600, QImage::Format_RGB32);
    quint32 seed = 7;
    for (int y = 0; y < noisy.height(); ++y) {
        auto *row = reinterpret_cast<quint32 *>(noisy.scanLine(y));
        for (int x = 0; x < noisy.width(); ++x)
            row[x] = (seed = seed * 1664525u + 1013904223u) | 0xff000000u;
    }
    bool quitWhileWriting = false;
    for (int turns = 0; turns <= 12; ++turns) {
        SCOPED_TRACE("quit after " + std::to_string(turns) + " turns of the event loop");
        struct Session : PipelineFixture
        {
            void TestBody() override {}
            using PipelineFixture::exportFolder;
            using PipelineFixture::m_log;
            using PipelineFixture::m_preferences;
            using PipelineFixture::pipeline;
        } session;
        session.m_preferences.setAfterSave(true);
        QFuture<void> run = session.pipeline().run(screenshot(noisy));
        for (int turn = 0; turn < turns; ++turn)
            QCoreApplication::processEvents();
        const bool saved = session.m_log.calls.contains(QStringLiteral("lastCaptureURL"));
        session.pipeline().finishWritesAtQuit(std::chrono::seconds(20));
        QThreadPool::globalInstance()->waitForDone();

        QStringList files = entries(session.exportFolder());
        const bool inHistory = !session.m_log.history.added.isEmpty();
        if (!saved && inHistory)
            quitWhileWriting = true;
        EXPECT_EQ(files.size(), inHistory ? 1 : 0) << files.join(u' ').toStdString();
        EXPECT_LE(session.m_log.history.added.size(), 1);
        waitFor(run);
    }
    EXPECT_TRUE(quitWhileWriting) << "no quit landed while the file was written";
}

// The history's text reading waits while captures are worked on: runs that overlap are in flight as one
// span, from the first one's start to the last one's end, told once at each end.
TEST_F(PipelineTest, overlappingRunsAreInFlightFromTheFirstStartToTheLastEnd)
{
    PipelineServices services = m_log.services();
    services.autoRedact = std::make_shared<DelayedRedaction>(m_log.calls);
    Pipeline pipeline(m_preferences, services, temporaryFolder());
    QList<bool> told;
    QObject::connect(&pipeline, &Pipeline::runsInFlightChanged, &pipeline,
                     [&] { told << pipeline.hasRunsInFlight(); });
    EXPECT_FALSE(pipeline.hasRunsInFlight());

    const QFuture<void> first = pipeline.run(screenshot());
    const QFuture<void> second = pipeline.run(screenshot());
    EXPECT_TRUE(pipeline.hasRunsInFlight());
    ASSERT_TRUE(waitFor(first));
    ASSERT_TRUE(waitFor(second));
    ASSERT_TRUE(waitUntil([&] { return !pipeline.hasRunsInFlight(); }));
    EXPECT_EQ(told, (QList<bool>{true, false}));

    ASSERT_TRUE(waitFor(pipeline.run(screenshot())));
    ASSERT_TRUE(waitUntil([&] { return !pipeline.hasRunsInFlight(); }));
    EXPECT_EQ(told, (QList<bool>{true, false, true, false}));
}
