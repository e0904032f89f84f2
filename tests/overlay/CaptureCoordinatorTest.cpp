// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "overlay/CaptureCoordinator.h"

#include "capture/Pipeline.h"
#include "core/AsyncTask.h"
#include "overlay/FakeCapturePanels.h"
#include "overlay/OverlayTestSupport.h"
#include "support/FakePermissionStatus.h"
#include "support/FakePipelineNeighbours.h"
#include "support/FakeSoundEffects.h"
#include "support/ShellDoubles.h"

#include <QDir>
#include <QPromise>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace quillo {
namespace {

using test::testDisplay;
using Kind = CaptureRequest::Kind;
using IntentKind = OverlayIntent::Kind;
using Mode = OverlayModel::Mode;

// A coordinator over fake displays with the real pipeline saving into a private folder; the neighbours and
// panels write what they are asked into the session fixture's log.
struct CoordinatorFixture : test::SessionFixture
{
    // withWindowList false: the platform lists no windows.
    explicit CoordinatorFixture(QList<DisplayInfo> shown = {testDisplay(1, 0, 1440, 900)},
                                bool withWindowList = true,
                                std::shared_ptr<PostProcessor> autoRedact = nullptr)
        : SessionFixture(std::move(shown)), panels(log), sounds(&log), recording(&log), scrolling(&log),
          text(&log), editor(&log), quickAccess(&log), askClaude(&log)
    {
        listsWindows = withWindowList;
        neighbours.autoRedact = std::move(autoRedact);
        prefs.capture().setExportLocation(dir.filePath(QStringLiteral("Export")));
        prefs.capture().setAfterCopy(false);
        setFrontApp(QStringLiteral("Editor"));
        pipeline = std::make_unique<Pipeline>(prefs.capture(), neighbours.services(),
                                              dir.filePath(QStringLiteral("tmp")));
        // As the composition root wires it.
        QObject::connect(pipeline.get(), &Pipeline::quickAccessRequested, &quickAccess,
                         &test::FakeQuickAccessService::show);
        coordinator = std::make_unique<CaptureCoordinator>(
            CaptureCollaborators{.capturer = listsWindows ? capturer : windowlessCapturer,
                                 .pipeline = *pipeline,
                                 .prefs = prefs,
                                 .panels = panels,
                                 .displays = catalog,
                                 .sounds = sounds,
                                 .permissions = permissions,
                                 .shell = shell,
                                 .recording = recording,
                                 .scrolling = scrolling,
                                 .text = text,
                                 .editor = editor,
                                 .quickAccess = quickAccess,
                                 .askClaude = askClaude,
                                 .windowSystem = windowSystem,
                                 .wallpaper = nullptr,
                                 .makeSurface = environment().makeSurface});
        neighbours.shell.capture = coordinator.get();
    }

    // The application in front of the others: an ordinary window of another program that no picker offers
    // (it has no owner to name it by) and no selection lies on.
    void setFrontApp(const QString &app)
    {
        windowList.records.removeIf([](const WindowRecord &record) { return record.id == frontWindow; });
        WindowRecord record = window(frontWindow.value(), {-5000, -5000, 400, 300}, app);
        record.hasOwner = false;
        windowList.records.prepend(record);
    }

    // Runs the main thread until the pipeline has handed on count results (or a few seconds passed).
    bool waitForResults(int count)
    {
        return QTest::qWaitFor([&] { return results.size() >= count; }, 5000);
    }
    QStringList exported() const
    {
        return QDir(dir.filePath(QStringLiteral("Export"))).entryList(QDir::Files);
    }
    // Before a check that something did NOT happen (a result, a file, a sound): nothing marks the end of
    // what will not come, so the event loop runs the few turns it would take.
    void settle() { QTest::qWait(20); }
    // The open session's window list has arrived (it loads in the background) with at least count windows.
    bool windowsListed(qsizetype count = 1)
    {
        return QTest::qWaitFor(
            [&] { return coordinator->session() && coordinator->session()->capturable().size() >= count; },
            5000);
    }
    QStringList take() { return std::exchange(log, {}); }
    // The last capture as "Pin last capture" gets it; null when it cannot be had.
    std::shared_ptr<CaptureResult> restoredLast()
    {
        QFuture<Result<std::shared_ptr<CaptureResult>>> future =
            coordinator->restoreLastResult(coordinator.get());
        if (!QTest::qWaitFor([&] { return future.isFinished(); }, 10000))
            return nullptr;
        const Result<std::shared_ptr<CaptureResult>> last =
            answerOr(future, Result<std::shared_ptr<CaptureResult>>(Error::cancelled()));
        return last ? *last : nullptr;
    }

    static constexpr WindowHandle frontWindow{999};
    test::FakeCapturePanels panels;
    test::FakeSoundEffects sounds;
    test::FakePermissionStatus permissions;
    test::FakeRecordingService recording;
    test::FakeScrollingService scrolling;
    test::FakeTextService text;
    test::FakeEditorService editor;
    test::FakeQuickAccessService quickAccess;
    test::FakeAskClaudeService askClaude;
    test::FakePipelineNeighbours neighbours;
    std::unique_ptr<Pipeline> pipeline;
    std::unique_ptr<CaptureCoordinator> coordinator;
    // What the pipeline made the last capture, in order.
    QList<std::shared_ptr<CaptureResult>> &results = neighbours.shell.lastResults;
    bool &granted = permissions.granted;
};

TEST(CaptureCoordinatorTest, RequestsDuringAnOverlayCancelSwitchOrAreIgnored)
{
    const struct
    {
        const char *name;
        CaptureRequest first;
        CaptureRequest second;
        bool stillOpen;
        std::optional<Mode> mode;
    } cases[] = {
        {"area twice cancels", CaptureRequest::of(Kind::area), CaptureRequest::of(Kind::area), false, {}},
        {"window switches an area overlay", CaptureRequest::of(Kind::area), CaptureRequest::of(Kind::window),
         true, Mode::window},
        {"area switches a window overlay", CaptureRequest::of(Kind::window), CaptureRequest::of(Kind::area),
         true, Mode::area},
        {"fullscreen is ignored", CaptureRequest::of(Kind::area), CaptureRequest::of(Kind::fullscreen), true,
         Mode::area},
        {"all-in-one closes any overlay",
         CaptureRequest::of(Kind::window),
         CaptureRequest::of(Kind::allInOne),
         false,
         {}},
        {"record cancels its own overlay",
         CaptureRequest::record(false),
         CaptureRequest::record(false),
         false,
         {}},
        {"a GIF request is another request", CaptureRequest::record(false), CaptureRequest::record(true),
         true, Mode::area},
        {"record during a capture overlay is ignored", CaptureRequest::of(Kind::area),
         CaptureRequest::record(true), true, Mode::area},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        CoordinatorFixture f;
        f.coordinator->startCapture(c.first);
        ASSERT_TRUE(f.coordinator->hasOpenOverlay());
        f.coordinator->startCapture(c.second);
        EXPECT_EQ(f.coordinator->hasOpenOverlay(), c.stillOpen);
        if (c.mode) {
            EXPECT_EQ(f.coordinator->session()->model().mode(), *c.mode);
        }
        f.settle();
        EXPECT_TRUE(f.results.isEmpty());
        EXPECT_FALSE(f.log.contains("shutter"));
    }
}

// The text engines a page is read with load while the user selects, for reading requests only.
TEST(CaptureCoordinatorTest, ReadingRequestsLetTheTextEnginesLoadDuringTheSelection)
{
    const struct
    {
        const char *name;
        CaptureRequest request;
        bool prepares;
    } cases[] = {
        {"Capture Text", CaptureRequest::of(Kind::ocr), true},
        {"Translate Text", CaptureRequest::of(Kind::translate), true},
        {"an area", CaptureRequest::of(Kind::area), false},
        {"Ask Claude", CaptureRequest::of(Kind::askClaude), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        CoordinatorFixture f;
        f.coordinator->startCapture(c.request);
        ASSERT_TRUE(f.coordinator->hasOpenOverlay());
        EXPECT_EQ(f.log.count(QStringLiteral("text:prepare")), c.prepares ? 1 : 0);
    }
}

TEST(CaptureCoordinatorTest, RecordRequestStopsOrCancelsARecordingWhateverItsFormat)
{
    CoordinatorFixture f;
    f.recording.recording = true;
    f.coordinator->startCapture(CaptureRequest::record(false));
    f.recording.recording = false;
    f.recording.starting = true;
    f.coordinator->startCapture(CaptureRequest::record(true));
    EXPECT_EQ(f.take(), QStringList({"recording:stop", "recording:cancel-countdown"}));
    EXPECT_FALSE(f.coordinator->hasOpenOverlay());
}

TEST(CaptureCoordinatorTest, FullscreenSavesTheDisplayUnderThePointer)
{
    CoordinatorFixture f({testDisplay(1, 0, 1440, 900), testDisplay(2, 1440, 1280, 720, 2)});
    f.underMouse = f.displays[1];
    f.coordinator->startCapture(CaptureRequest::of(Kind::fullscreen));
    ASSERT_TRUE(f.waitForResults(1));
    const auto &result = f.results.first();
    EXPECT_EQ(result->kind(), CaptureResult::Kind::fullscreen);
    EXPECT_EQ(result->image().size(), QSize(2560, 1440));
    EXPECT_EQ(result->scale(), 2);
    EXPECT_EQ(result->appName(), QStringLiteral("Editor"));
    EXPECT_EQ(f.log.mid(0, 2), QStringList({"shutter", "flash 1440,0 1280x720"}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.exported().size() == 1; }, 5000));
    EXPECT_EQ(f.restoredLast(), result);
}

TEST(CaptureCoordinatorTest, KeepsTheLastCaptureByItsSavedFileAndPinsItWhole)
{
    CoordinatorFixture f;
    f.coordinator->startCapture(CaptureRequest::of(Kind::fullscreen));
    ASSERT_TRUE(f.waitForResults(1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.exported().size() == 1; }, 5000));
    // Quick Access is the pipeline's last step here: the pipeline holds the capture no longer.
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.quickAccess.shown.size() == 1; }, 5000));
    const QImage taken = f.results.first()->image();
    const std::weak_ptr<CaptureResult> weak = f.results.first();
    f.results.clear();
    f.neighbours.shell.lastResult.reset();
    f.quickAccess.shown.clear();
    f.neighbours.history.added.clear();
    EXPECT_TRUE(QTest::qWaitFor([&] { return weak.expired(); }, 5000))
        << "nothing but the coordinator holds it, and it keeps no pixels";
    EXPECT_TRUE(f.coordinator->hasLastResult());
    const std::shared_ptr<CaptureResult> pinned = f.restoredLast();
    ASSERT_NE(pinned, nullptr);
    EXPECT_EQ(pinned->image().convertToFormat(taken.format()), taken) << "the whole capture, from its file";
    EXPECT_EQ(pinned->screenRect(), QRectF(0, 0, 1440, 900));
}

TEST(CaptureCoordinatorTest, FullscreenModesWithSeveralDisplays)
{
    const QList<DisplayInfo> three = {testDisplay(1, 0, 800, 600), testDisplay(2, 800, 800, 600),
                                      testDisplay(3, 1600, 800, 600)};
    {
        SCOPED_TRACE("each screen: one sound, the failed display reported, the others delivered in order");
        CoordinatorFixture f(three);
        f.prefs.overlay().setFullscreenMode(FullscreenMode::eachScreen);
        f.grabber.displays.remove(QStringLiteral("D2"));
        f.coordinator->startCapture(CaptureRequest::of(Kind::fullscreen));
        ASSERT_TRUE(f.waitForResults(2));
        f.settle();
        EXPECT_EQ(f.results.size(), 2);
        EXPECT_EQ(f.results[0]->screenRect(), QRectF(0, 0, 800, 600));
        EXPECT_EQ(f.results[1]->screenRect(), QRectF(1600, 0, 800, 600));
        EXPECT_EQ(f.log.count("shutter"), 1);
        EXPECT_EQ(f.log.count("alert"), 1);
    }
    {
        SCOPED_TRACE("pick: Escape captures nothing, a pick captures that display");
        CoordinatorFixture f(three);
        f.prefs.overlay().setFullscreenMode(FullscreenMode::pick);
        f.coordinator->startCapture(CaptureRequest::of(Kind::fullscreen));
        ASSERT_TRUE(f.panels.picked);
        std::exchange(f.panels.picked, nullptr)(std::nullopt);
        f.settle();
        EXPECT_TRUE(f.results.isEmpty());
        f.coordinator->startCapture(CaptureRequest::of(Kind::fullscreen));
        std::exchange(f.panels.picked, nullptr)(three[2]);
        ASSERT_TRUE(f.waitForResults(1));
        EXPECT_EQ(f.results[0]->screenRect(), QRectF(1600, 0, 800, 600));
    }
    {
        SCOPED_TRACE("pick with one display shows no picker");
        CoordinatorFixture f({three[0]});
        f.prefs.overlay().setFullscreenMode(FullscreenMode::pick);
        f.coordinator->startCapture(CaptureRequest::of(Kind::fullscreen));
        ASSERT_TRUE(f.waitForResults(1));
        EXPECT_FALSE(f.log.contains("picker"));
    }
}

TEST(CaptureCoordinatorTest, PreviousAreaIsCapturedOnlyWhileItFitsItsDisplay)
{
    const struct
    {
        const char *name;
        std::optional<StoredArea> stored;
        bool capturedAtOnce;
    } cases[] = {
        {"inside", StoredArea{1, QRectF(10, 20, 300, 200)}, true},
        {"nothing stored", std::nullopt, false},
        {"display gone", StoredArea{9, QRectF(10, 20, 300, 200)}, false},
        {"beyond its display", StoredArea{1, QRectF(1300, 20, 300, 200)}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        CoordinatorFixture f;
        f.prefs.overlay().setPreviousArea(c.stored);
        f.coordinator->startCapture(CaptureRequest::of(Kind::previousArea));
        if (c.capturedAtOnce) {
            EXPECT_FALSE(f.coordinator->hasOpenOverlay());
            ASSERT_TRUE(f.waitForResults(1));
            EXPECT_EQ(f.results[0]->kind(), CaptureResult::Kind::area);
            EXPECT_EQ(f.results[0]->image().size(), QSize(300, 200));
            continue;
        }
        ASSERT_TRUE(f.coordinator->hasOpenOverlay());
        f.coordinator->startCapture(CaptureRequest::of(Kind::previousArea));
        EXPECT_TRUE(f.coordinator->hasOpenOverlay()) << "the fallback overlay counts as an area request";
        f.coordinator->startCapture(CaptureRequest::of(Kind::area));
        EXPECT_FALSE(f.coordinator->hasOpenOverlay());
    }
}

TEST(CaptureCoordinatorTest, AnyRequestDuringTheCountdownCancelsIt)
{
    CoordinatorFixture f;
    f.prefs.overlay().setTimerInterval(TimerInterval::s3);
    f.coordinator->startCapture(CaptureRequest::of(Kind::timer));
    EXPECT_TRUE(f.coordinator->isCountingDown());
    f.coordinator->startCapture(CaptureRequest::of(Kind::area));
    EXPECT_FALSE(f.coordinator->isCountingDown());
    EXPECT_FALSE(f.coordinator->hasOpenOverlay());
    EXPECT_EQ(f.take(), QStringList({"countdown 3 on 1", "countdown cancelled"}));
    f.coordinator->startCapture(CaptureRequest::of(Kind::timer));
    f.panels.finishCountdown(true);
    ASSERT_TRUE(f.waitForResults(1));
    EXPECT_EQ(f.results[0]->kind(), CaptureResult::Kind::fullscreen);
}

TEST(CaptureCoordinatorTest, AreaOutcomesGoWhereTheirIntentSays)
{
    const struct
    {
        const char *name;
        OverlayIntent intent;
        QString expected; // a log line the delivery writes
        bool sound;
        bool flash;
        bool pipeline;
    } cases[] = {
        {"standard", OverlayIntent::of(IntentKind::standard), "quick-access:show", true, true, true},
        {"copy", OverlayIntent::of(IntentKind::copy), "quick-access:show", true, true, false},
        {"ocr is quiet", OverlayIntent::of(IntentKind::ocr), "text:capture", false, true, false},
        {"translate is quiet", OverlayIntent::of(IntentKind::translate), "text:translate", false, true,
         false},
        {"ask claude", OverlayIntent::of(IntentKind::askClaude), "askClaude", true, true, false},
        {"record", OverlayIntent::record(true), "recording:start 1 10,20 300x200 gif=1", false, false, false},
        {"scrolling", OverlayIntent::of(IntentKind::scrolling), "scrolling:start 1 10,20 300x200", false,
         false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        CoordinatorFixture f;
        f.coordinator->startCapture(CaptureRequest::of(Kind::area));
        f.coordinator->session()->model().setSelection(OverlayModel::Selection{1, QRectF(10, 20, 300, 200)});
        f.coordinator->session()->confirmSelection(c.intent);
        EXPECT_FALSE(f.coordinator->hasOpenOverlay());
        EXPECT_TRUE(QTest::qWaitFor([&] { return f.log.contains(c.expected); }, 5000));
        EXPECT_EQ(f.log.contains("shutter"), c.sound);
        EXPECT_EQ(f.log.contains("flash 10,20 300x200"), c.flash);
        if (c.flash) {
            EXPECT_LT(f.log.indexOf("flash 10,20 300x200"), f.log.indexOf(c.expected))
                << "flash, then hand on";
        }
        f.settle();
        EXPECT_EQ(!f.exported().isEmpty(), c.pipeline) << "only the standard intent saves";
    }
}

TEST(CaptureCoordinatorTest, AnnotateOpensTheUnprocessedImage)
{
    CoordinatorFixture f;
    f.coordinator->startCapture(CaptureRequest::of(Kind::area));
    f.coordinator->session()->model().setSelection(OverlayModel::Selection{1, QRectF(0, 0, 100, 50)});
    f.coordinator->session()->confirmSelection(OverlayIntent::of(IntentKind::annotate));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f.editor.opened.isEmpty(); }, 5000));
    const auto result = f.editor.opened.first();
    EXPECT_EQ(result->original().value_or(QImage()), result->image());
    EXPECT_EQ(f.restoredLast(), result);
}

// Hides the whole capture a moment later, as automatic redaction does with what it finds.
class BlackingRedaction : public PostProcessor
{
public:
    QFuture<void> process(const std::shared_ptr<CaptureResult> &result) override
    {
        auto promise = std::make_shared<QPromise<void>>();
        promise->start();
        QTimer::singleShot(30, [result, promise] {
            QImage hidden = result->image();
            hidden.fill(Qt::black);
            result->setOriginal(hidden);
            result->setImage(hidden);
            promise->finish();
        });
        return promise->future();
    }
};

TEST(CaptureCoordinatorTest, AnnotateOpensTheRedactedImageWhenRedactionIsOn)
{
    CoordinatorFixture f({testDisplay(1, 0, 1440, 900)}, true, std::make_shared<BlackingRedaction>());
    f.coordinator->startCapture(CaptureRequest::of(Kind::area));
    f.coordinator->session()->model().setSelection(OverlayModel::Selection{1, QRectF(0, 0, 100, 50)});
    f.coordinator->session()->confirmSelection(OverlayIntent::of(IntentKind::annotate));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f.editor.opened.isEmpty(); }, 5000));
    const auto result = f.editor.opened.first();
    const auto allBlack = [](const QImage &image) {
        const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
        for (int y = 0; y < rgb.height(); ++y)
            for (int x = 0; x < rgb.width(); ++x)
                if (rgb.pixel(x, y) != qRgb(0, 0, 0))
                    return false;
        return !rgb.isNull();
    };
    EXPECT_TRUE(allBlack(result->image())) << "the editor opens on the redacted picture";
    EXPECT_TRUE(allBlack(result->original().value_or(QImage()))) << "and cannot revert to the secret";
    EXPECT_EQ(f.restoredLast(), result);
}

TEST(CaptureCoordinatorTest, AnAreaIsNamedAfterItsWindowElseTheApplicationFrontmostAtOpening)
{
    CoordinatorFixture f;
    f.windowList.records = {f.window(11, {100, 100, 400, 300}, "Viewer")};
    f.coordinator->startCapture(CaptureRequest::of(Kind::area));
    ASSERT_TRUE(f.windowsListed());
    f.setFrontApp(QStringLiteral("Later"));
    f.coordinator->session()->model().setSelection(OverlayModel::Selection{1, QRectF(150, 150, 100, 100)});
    f.coordinator->session()->confirmSelection();
    ASSERT_TRUE(f.waitForResults(1));
    EXPECT_EQ(f.results[0]->appName(), QStringLiteral("Viewer"));
    EXPECT_EQ(f.results[0]->windowTitle(), QStringLiteral("Viewer window"));

    f.setFrontApp(QStringLiteral("Editor"));
    f.coordinator->startCapture(CaptureRequest::of(Kind::area));
    ASSERT_TRUE(f.windowsListed());
    f.setFrontApp(QStringLiteral("Later"));
    f.coordinator->session()->model().setSelection(OverlayModel::Selection{1, QRectF(1000, 600, 100, 100)});
    f.coordinator->session()->confirmSelection();
    ASSERT_TRUE(f.waitForResults(2));
    EXPECT_EQ(f.results[1]->appName(), QStringLiteral("Editor"));
}

TEST(CaptureCoordinatorTest, AllInOneBarModesAndTools)
{
    {
        SCOPED_TRACE("remembered window mode and aspect; custom is not restored");
        CoordinatorFixture f;
        f.prefs.overlay().setLastAllInOneMode(CaptureMode::window);
        f.prefs.overlay().setLastAspectPreset(QStringLiteral("4:3"));
        f.coordinator->startCapture(CaptureRequest::of(Kind::allInOne));
        EXPECT_EQ(f.coordinator->session()->model().mode(), Mode::window);
        EXPECT_EQ(f.coordinator->session()->model().aspectPreset(), OverlayModel::AspectPreset::fourThree);
        EXPECT_TRUE(f.log.contains("bar on 1"));
        f.coordinator->startCapture(CaptureRequest::of(Kind::allInOne));
        EXPECT_FALSE(f.coordinator->hasOpenOverlay());
        EXPECT_TRUE(f.log.contains("bar dismissed"));
        f.prefs.overlay().setLastAllInOneMode(CaptureMode::timer);
        f.prefs.overlay().setLastAspectPreset(QStringLiteral("Custom\u2026"));
        f.coordinator->startCapture(CaptureRequest::of(Kind::allInOne));
        EXPECT_EQ(f.coordinator->session()->model().mode(), Mode::area);
        EXPECT_EQ(f.coordinator->session()->model().aspectPreset(), OverlayModel::AspectPreset::free);
    }
    {
        SCOPED_TRACE("timer with a selection takes that area after the countdown");
        CoordinatorFixture f;
        f.coordinator->startCapture(CaptureRequest::of(Kind::allInOne));
        f.coordinator->session()->model().setSelection(OverlayModel::Selection{1, QRectF(5, 5, 50, 40)});
        f.panels.modeChosen(CaptureMode::timer);
        EXPECT_EQ(f.prefs.overlay().lastAllInOneMode(), CaptureMode::timer);
        EXPECT_TRUE(f.coordinator->isCountingDown());
        f.panels.finishCountdown(true);
        ASSERT_TRUE(f.waitForResults(1));
        EXPECT_EQ(f.results[0]->kind(), CaptureResult::Kind::area);
        EXPECT_EQ(f.results[0]->image().size(), QSize(50, 40));
    }
    {
        SCOPED_TRACE("record without a selection takes the whole display only with Alt");
        CoordinatorFixture f;
        f.coordinator->startCapture(CaptureRequest::of(Kind::allInOne));
        f.panels.intentChosen(OverlayIntent::record(false));
        EXPECT_TRUE(f.coordinator->hasOpenOverlay());
        EXPECT_EQ(f.coordinator->session()->defaultIntent(), OverlayIntent::record(false));
        f.windowSystem.modifiers = Qt::AltModifier; // held while the tool is chosen
        f.panels.intentChosen(OverlayIntent::record(false));
        EXPECT_FALSE(f.coordinator->hasOpenOverlay());
        EXPECT_TRUE(f.log.contains("recording:start 1 0,0 1440x900 gif=0"));
    }
}

TEST(CaptureCoordinatorTest, PickedWindowsToRecordRecordTheFirstClippedToItsDisplay)
{
    CoordinatorFixture f({testDisplay(1, 0, 1440, 900), testDisplay(2, 1440, 1280, 720)});
    f.windowList.records = {f.window(11, {1400, 100, 400, 300}, "Right"),
                            f.window(12, {10, 10, 100, 100}, "Left")};
    f.coordinator->startCapture(CaptureRequest::record(false));
    ASSERT_TRUE(f.windowsListed(2));
    OverlaySession *session = f.coordinator->session();
    session->togglePick(session->capturable()[1]);
    session->togglePick(session->capturable()[0]);
    session->capturePickedWindows(false);
    EXPECT_TRUE(f.log.contains("recording:start 2 0,100 360x300 gif=0")) << f.log.join('\n').toStdString();
}

TEST(CaptureCoordinatorTest, AFailureSoundsTheAlertOrLeadsToThePermission)
{
    CoordinatorFixture f;
    f.grabber.failure = ScreenGrabError{ScreenGrabError::Kind::failed, QStringLiteral("broken")};
    f.coordinator->startCapture(CaptureRequest::of(Kind::fullscreen));
    EXPECT_TRUE(f.log.contains("alert"));
    f.granted = false;
    f.coordinator->startCapture(CaptureRequest::of(Kind::fullscreen));
    EXPECT_TRUE(f.log.contains("onboarding:permissions"));
    f.settle();
    EXPECT_TRUE(f.results.isEmpty());
}

TEST(CaptureCoordinatorTest, WithoutAWindowListOnlyWindowCapturesAreRefused)
{
    CoordinatorFixture f({testDisplay(1, 0, 1440, 900)}, false);
    f.windowList.records = {f.window(11, {100, 100, 400, 300}, "Viewer")};
    EXPECT_FALSE(f.coordinator->canServe(CaptureRequest::of(Kind::window)));
    for (const Kind kind : {Kind::area, Kind::fullscreen, Kind::allInOne, Kind::previousArea, Kind::timer,
                            Kind::scrolling, Kind::ocr}) {
        SCOPED_TRACE(int(kind));
        EXPECT_TRUE(f.coordinator->canServe(CaptureRequest::of(kind)));
    }
    f.coordinator->startCapture(CaptureRequest::of(Kind::window));
    EXPECT_FALSE(f.coordinator->hasOpenOverlay());

    f.coordinator->startCapture(CaptureRequest::of(Kind::fullscreen));
    ASSERT_TRUE(f.waitForResults(1));
    EXPECT_EQ(f.results[0]->kind(), CaptureResult::Kind::fullscreen);
    EXPECT_EQ(f.results[0]->image().size(), QSize(1440, 900));

    // An area drawn in the overlay; the window key meanwhile leaves it in area mode.
    f.coordinator->startCapture(CaptureRequest::of(Kind::area));
    ASSERT_TRUE(f.coordinator->hasOpenOverlay());
    f.coordinator->startCapture(CaptureRequest::of(Kind::window));
    ASSERT_TRUE(f.coordinator->hasOpenOverlay());
    EXPECT_EQ(f.coordinator->session()->model().mode(), Mode::area);
    f.coordinator->session()->model().setSelection(OverlayModel::Selection{1, QRectF(100, 100, 300, 200)});
    f.coordinator->session()->confirmSelection();
    ASSERT_TRUE(f.waitForResults(2));
    EXPECT_EQ(f.results[1]->kind(), CaptureResult::Kind::area);
    EXPECT_EQ(f.results[1]->image().size(), QSize(300, 200));
    EXPECT_EQ(f.results[1]->appName(), std::nullopt) << "without a window list no application is known";
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.exported().size() == 2; }, 5000));
}

TEST(CaptureCoordinatorTest, ServesOnlyWhatItsNeighboursCanDo)
{
    CoordinatorFixture f;
    f.recording.setAvailable(false);
    f.text.setAvailable(false);
    f.scrolling.setAvailable(false);
    EXPECT_TRUE(f.coordinator->canServe(CaptureRequest::of(Kind::area)));
    EXPECT_FALSE(f.coordinator->canServe(CaptureRequest::record(true)));
    EXPECT_FALSE(f.coordinator->canServe(CaptureRequest::of(Kind::ocr)));
    EXPECT_FALSE(f.coordinator->canServe(CaptureRequest::of(Kind::scrolling)));
    f.coordinator->startCapture(CaptureRequest::of(Kind::ocr));
    EXPECT_FALSE(f.coordinator->hasOpenOverlay());

    // The same answers for the tools and actions of an open selection.
    f.editor.setAvailable(false);
    EXPECT_TRUE(f.coordinator->intentAvailable(OverlayIntent::of(IntentKind::copy)));
    EXPECT_FALSE(f.coordinator->intentAvailable(OverlayIntent::of(IntentKind::annotate)));
    EXPECT_FALSE(f.coordinator->intentAvailable(OverlayIntent::record(true)));
    EXPECT_FALSE(f.coordinator->intentAvailable(OverlayIntent::of(IntentKind::translate)));
    EXPECT_TRUE(f.coordinator->intentAvailable(OverlayIntent::of(IntentKind::askClaude)));
    f.coordinator->startCapture(CaptureRequest::of(Kind::area));
    EXPECT_FALSE(f.coordinator->session()->intentAvailable(OverlayIntent::of(IntentKind::annotate)));
}

} // namespace
} // namespace quillo
