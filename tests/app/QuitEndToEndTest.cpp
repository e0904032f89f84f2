// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Quitting as a user and the session do it: the program in the tray with one of its windows open, then Quit
// from the tray menu or SIGTERM. The process ends at once whatever is open, and what it had written (a
// capture in the export folder and in the history) is all there afterwards; an export in flight is either
// whole or gone.
#include "app/EndToEndSession.h"
#include "app/PictureWindow.h"
#include "app/VideoEditorToolbar.h"

#include <QImageReader>

#include <QElapsedTimer>
#include <QJsonObject>

#include <algorithm>
#include <cstring>
#include <functional>

namespace {

using namespace quillo::test;

class QuitEndToEndTest : public EndToEndTest
{
protected:
    // Ask Claude answers from the stand-in for the maker's server.
    void SetUp() override
    {
        EndToEndTest::SetUp();
        m_api.start(QStringLiteral(QUILLO_FAKE_API), {});
        ASSERT_TRUE(m_api.waitForReadyRead(10000)) << "quillo-fake-api did not start";
        m_environment.insert(QStringLiteral("QUILLO_API_BASE"),
                             QString::fromUtf8(m_api.readLine()).trimmed());
    }

    void TearDown() override
    {
        EndToEndTest::TearDown();
        m_api.kill();
        m_api.waitForFinished();
    }

    QString historyRoot() const { return m_root.filePath(QStringLiteral("data/Quillo/History")); }

    QStringList historyImages() const
    {
        QStringList images;
        for (const QString &file : filesUnder(historyRoot())) {
            if (file.endsWith(QStringLiteral("/image.png")))
                images << file;
        }
        return images;
    }

    // A later start with these arguments, handed over to the running program.
    void handOver(const QStringList &arguments)
    {
        QProcess second;
        startQuillo(second, arguments);
        second.waitForFinished(10000);
    }

    QString writeShot() const
    {
        const QString path = m_root.filePath(QStringLiteral("shot.png"));
        QImage image(640, 400, QImage::Format_RGB32);
        image.fill(QColor(40, 120, 200));
        image.save(path);
        return path;
    }

    // A movie of one of ffmpeg's test sources, in the test's folder.
    QString writeMovie(const QString &name, const QString &source) const
    {
        const QString path = m_root.filePath(name);
        QProcess ffmpeg;
        ffmpeg.start(QStringLiteral("ffmpeg"),
                     {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"),
                      QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), source,
                      QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"),
                      QStringLiteral("ultrafast"), path});
        EXPECT_TRUE(ffmpeg.waitForFinished(120000) && ffmpeg.exitCode() == 0) << "ffmpeg made no movie";
        return path;
    }

    QString writeMovie() const
    {
        return writeMovie(QStringLiteral("movie.mp4"),
                          QStringLiteral("testsrc=s=640x360:r=10:d=2,format=yuv420p"));
    }

    // Long enough that its GIF takes a while to encode.
    QString writeLongMovie() const
    {
        return writeMovie(QStringLiteral("long.mp4"),
                          QStringLiteral("testsrc2=s=960x540:r=30:d=40,format=yuv420p"));
    }

    // Files being written: a GIF's part beside its name.
    QStringList partFiles() const
    {
        QStringList parts;
        for (const QString &file : filesUnder(m_root.path())) {
            if (QFileInfo(file).fileName().startsWith(QStringLiteral(".gif-")))
                parts << file;
        }
        return parts;
    }

    void emptyFolders()
    {
        QDir(exportFolder()).removeRecursively();
        QDir(historyRoot()).removeRecursively();
    }

    QProcess m_api;
    // A window of the test showing text, for Translate.
    std::unique_ptr<PictureWindow> m_picture;
};

enum class Quit { trayMenu, terminationSignal };

struct Case
{
    const char *name;
    // Whether the program starts as on a first start (onboarding opens by itself).
    bool firstStart;
    // Opens the window; true when it shows.
    std::function<bool(QuitEndToEndTest &)> open;
    // A recording runs at the quit: it is finished and saved as on Stop.
    bool recording = false;
    // A GIF export runs at the quit: it is finished, or nothing of it is left.
    bool exporting = false;
    // A second capture is being written at the quit: it is whole in the export folder and the history, or
    // nowhere.
    bool writing = false;
};

bool windowShows(const char *role, std::function<bool(const QRect &)> matches)
{
    return waitForSettledWindow(role, std::move(matches), 15000).has_value();
}

bool largeWindowShows()
{
    return windowShows(anyRole, [](const QRect &r) { return r.width() >= 400 && r.height() >= 300; });
}

class QuitSession : public QuitEndToEndTest
{
public:
    using QuitEndToEndTest::handOver;
    using QuitEndToEndTest::m_picture;
    using QuitEndToEndTest::partFiles;
    using QuitEndToEndTest::writeLongMovie;
    using QuitEndToEndTest::writeMovie;
    using QuitEndToEndTest::writeShot;

    // Starts the program with one capture written, opens the window, quits the way given and checks that
    // the process ended and the capture is whole.
    void quitWith(const Case &c, Quit quit)
    {
        emptyFolders();
        QJsonObject settings = capturingSettings();
        if (c.firstStart)
            settings.remove(QStringLiteral("onboardingDone"));
        settings.insert(QStringLiteral("shortcut_recordScreen"), QStringLiteral("Ctrl+Shift+8"));
        writeSettings(settings);
        const std::optional<QRect> icon = startInTray();
        ASSERT_TRUE(icon) << "in the tray";
        if (!c.firstStart) {
            xdotool({QStringLiteral("key"), QStringLiteral("ctrl+shift+3")});
            ASSERT_EQ(waitForExports(1).size(), 1) << "the capture before the quit";
            ASSERT_TRUE(waitUntil([&] { return historyImages().size() == 1; }, 20000)) << "its history item";
        }
        ASSERT_TRUE(c.open(*this)) << "the window did not open";

        QElapsedTimer elapsed;
        if (quit == Quit::trayMenu) {
            const std::optional<QRect> menu =
                openStatusMenu(*icon, [](const QRect &r) { return r.width() >= 264 && r.height() >= 400; });
            ASSERT_TRUE(menu) << "the tray menu";
            // The last row is "Quit Quillo": Up from the top of the menu selects it.
            xdotool({QStringLiteral("key"), QStringLiteral("Up")});
            elapsed.start();
            xdotool({QStringLiteral("key"), QStringLiteral("Return")});
        } else {
            elapsed.start();
            m_quillo.terminate();
        }
        // Generous against a loaded machine; the time taken is printed.
        const bool ended = m_quillo.waitForFinished(10000);
        std::printf("%s, %s: ended after %lld ms\n", c.name, quit == Quit::trayMenu ? "tray Quit" : "SIGTERM",
                    static_cast<long long>(elapsed.elapsed()));
        if (!ended)
            saveScreenshot(QStringLiteral("quit-e2e-still-running.png"));
        ASSERT_TRUE(ended) << "the process is still running";
        EXPECT_EQ(m_quillo.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(filesUnder(runFolder() + QStringLiteral("/quillo-instance")), QStringList());
        if (!c.firstStart) {
            const QStringList files = exported();
            ASSERT_TRUE(files.size() == 1 || (c.writing && files.size() == 2)) << files.size() << " exports";
            for (const QString &file : files)
                EXPECT_FALSE(exportedImage(file).isNull()) << "the export is whole";
            const QStringList images = historyImages();
            ASSERT_EQ(images.size(), files.size()) << "each saved capture's history item is kept";
            for (const QString &image : images)
                EXPECT_EQ(QImage(image).size(), QSize(1920, 1080));
        }
        if (c.recording) {
            const QStringList movies = QDir(exportFolder()).entryList({QStringLiteral("*.mp4")}, QDir::Files);
            ASSERT_EQ(movies.size(), 1) << "the recording was saved";
            EXPECT_GT(movieSeconds(QDir(exportFolder()).filePath(movies.first())), 0.5);
        }
        if (c.exporting) {
            // Finished, it is whole in the export folder; stopped, nothing of it is left anywhere (a GIF
            // finished after the quit in the program's own folders is work the user never gets).
            EXPECT_EQ(partFiles(), QStringList()) << "an export left a part";
            for (const QString &file : filesUnder(m_root.path())) {
                if (!file.endsWith(QStringLiteral(".gif")))
                    continue;
                EXPECT_EQ(QFileInfo(file).absolutePath().toStdString(),
                          QDir(exportFolder()).absolutePath().toStdString());
                EXPECT_GT(QImageReader(file).imageCount(), 1) << "the exported GIF is whole";
            }
        }
    }

    // The movie's length as ffprobe reads it; 0 when it cannot be read.
    static double movieSeconds(const QString &path)
    {
        QProcess probe;
        probe.start(QStringLiteral("ffprobe"),
                    {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                     QStringLiteral("format=duration"), QStringLiteral("-of"), QStringLiteral("csv=p=0"),
                     path});
        probe.waitForFinished(30000);
        return QString::fromUtf8(probe.readAllStandardOutput()).trimmed().toDouble();
    }

    // The fullscreen key, then the user's pause before the quit: the capture is being written.
    static bool captureWritten(int pauseMs)
    {
        xdotool({QStringLiteral("key"), QStringLiteral("ctrl+shift+3")});
        QThread::msleep(pauseMs); // the user's pause, not a wait for a result
        return true;
    }

    // A later start's `quillo --capture word`, a drag over the area and Return: true once the window of that
    // size shows.
    bool areaOpens(const QString &word, std::pair<QPoint, QPoint> area, QSize window)
    {
        handOver({QStringLiteral("--capture"), word});
        if (!overlayHoldsInput())
            return false;
        drag(area.first, area.second);
        xdotool({QStringLiteral("key"), QStringLiteral("Return")});
        return windowShows(anyRole, [&](const QRect &r) { return r.size() == window; });
    }

    // The record key, a drag, and the countdown gone: the recording runs.
    static bool recordingRuns()
    {
        xdotool({QStringLiteral("key"), QStringLiteral("ctrl+shift+8")});
        if (!overlayHoldsInput())
            return false;
        // A pointer that jumps to where it presses reads as a touch: the hand comes to rest first.
        for (int step = 0; step <= 10; ++step) {
            xdotool({QStringLiteral("mousemove"), QString::number(100 + step * 10),
                     QString::number(100 + step * 5)});
            QThread::msleep(20);
        }
        QThread::msleep(400);
        drag(QPoint(200, 150), QPoint(1000, 750));
        const auto disc = [](const QRect &r) { return r.width() == r.height() && r.width() >= 160; };
        if (!waitForSettledWindow("hud", disc))
            return false;
        if (!waitUntil([&] { return std::ranges::none_of(visibleWindows("hud"), disc); }, 6000))
            return false;
        QThread::msleep(1500); // the user's recording, not a wait for a result
        return true;
    }
};

TEST_F(QuitSession, QuitEndsTheProcessWhateverWindowIsOpenAndKeepsWhatWasWritten)
{
    const Case cases[] = {
        {"settings", false,
         [](QuitEndToEndTest &t) {
             static_cast<QuitSession &>(t).handOver({});
             return windowShows(anyRole,
                                [](const QRect &r) { return r.width() >= 720 && r.height() >= 520; });
         }},
        {"history", false,
         [](QuitEndToEndTest &t) {
             static_cast<QuitSession &>(t).handOver({QStringLiteral("--history")});
             return largeWindowShows();
         }},
        {"editor", false,
         [](QuitEndToEndTest &t) {
             auto &s = static_cast<QuitSession &>(t);
             s.handOver({s.writeShot()});
             return windowShows("editor", [](const QRect &) { return true; });
         }},
        {"video editor", false,
         [](QuitEndToEndTest &t) {
             auto &s = static_cast<QuitSession &>(t);
             s.handOver({s.writeMovie()});
             return largeWindowShows();
         }},
        {"recording", false, [](QuitEndToEndTest &) { return QuitSession::recordingRuns(); }, true},
        {"onboarding", true,
         [](QuitEndToEndTest &) {
             return windowShows(anyRole, [](const QRect &r) { return r.size() == QSize(560, 440); });
         }},
        {"pin", false,
         [](QuitEndToEndTest &t) {
             static_cast<QuitSession &>(t).handOver({QStringLiteral("--pin-last")});
             return windowShows("pin", [](const QRect &) { return true; });
         }},
        {"ask claude", false,
         [](QuitEndToEndTest &t) {
             return static_cast<QuitSession &>(t).areaOpens(QStringLiteral("ask"), {{400, 300}, {900, 600}},
                                                            QSize(560, 640));
         }},
        {"translate", false,
         [](QuitEndToEndTest &t) {
             auto &s = static_cast<QuitSession &>(t);
             s.m_picture = std::make_unique<PictureWindow>(
                 textPicture(QSize(560, 100),
                             {{QStringLiteral("The house is big and the garden is green."), {30, 60}}}),
                 QPoint(500, 300));
             return s.areaOpens(QStringLiteral("translate"), {{505, 305}, {1055, 395}}, QSize(560, 460));
         }},
        {"GIF export", false,
         [](QuitEndToEndTest &t) {
             auto &s = static_cast<QuitSession &>(t);
             s.handOver({s.writeLongMovie()});
             const std::optional<QRect> editor = waitForSettledWindow(
                 "other", [](const QRect &r) { return r.width() >= 500 && r.height() >= 380; }, 20000);
             if (!editor || !clickToolbarButton(*editor, QStringLiteral("Export GIF")))
                 return false;
             // Under way: its part is being written.
             return waitUntil([&] { return !s.partFiles().isEmpty(); }, 20000);
         },
         false, true},
        {"a capture written, 20 ms", false,
         [](QuitEndToEndTest &) { return QuitSession::captureWritten(20); }, false, false, true},
        {"a capture written, 400 ms", false,
         [](QuitEndToEndTest &) { return QuitSession::captureWritten(400); }, false, false, true},
    };
    for (const Case &c : cases) {
        for (const Quit quit : {Quit::trayMenu, Quit::terminationSignal}) {
            SCOPED_TRACE(std::string(c.name) + (quit == Quit::trayMenu ? ", tray Quit" : ", SIGTERM"));
            quitWith(c, quit);
            if (m_quillo.state() != QProcess::NotRunning) {
                m_quillo.kill();
                m_quillo.waitForFinished();
            }
            m_picture.reset();
        }
    }
}

} // namespace
