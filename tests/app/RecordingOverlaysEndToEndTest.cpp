// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Recording overlays as a user sees them: keystrokes and auto-zoom switched on in the settings, keys typed
// and a click made while recording, the HUD's own buttons to stop or discard; the movie's frames read back
// with ffmpeg and the pill read with the text recognizer. A password typed into another program's field
// (a Qt window answering on a private accessibility bus) shows in no frame, log line or file.
#include "app/EndToEndSession.h"
#include "app/WholeMovie.h"
#include "support/AccessibleFieldsProgram.h"
#include "text/TextRecognizer.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdlib>

namespace {

using namespace quillo;
using namespace quillo::test;
using RecordingOverlaysEndToEndTest = EndToEndTest;

const QRect area(200, 150, 800, 600);

QJsonObject overlaySettings(QJsonObject settings, bool webcam = false)
{
    settings.insert(QStringLiteral("shortcut_recordScreen"), QStringLiteral("Ctrl+Shift+8"));
    settings.insert(QStringLiteral("shortcut_pauseRecording"), QStringLiteral("Ctrl+Shift+0"));
    settings.insert(QStringLiteral("namePattern"), QStringLiteral("Movie"));
    settings.insert(QStringLiteral("recCountdown"), false);
    settings.insert(QStringLiteral("recZoom"), true);
    settings.insert(QStringLiteral("recKeys"), true);
    settings.insert(QStringLiteral("recWebcam"), webcam);
    return settings;
}

QStringList moviesIn(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("*.mp4")}, QDir::Files, QDir::Name);
}

// Quits the program as the session ends it and checks its log for Qt's warnings of an object used or
// destroyed on a thread other than its own (each one a crash waiting to happen).
void expectNoThreadWarnings(QProcess &quillo)
{
    quillo.terminate();
    quillo.waitForFinished();
    const QString log = QString::fromUtf8(quillo.readAllStandardError() + quillo.readAllStandardOutput());
    for (const QString &line : log.split(QLatin1Char('\n')))
        EXPECT_FALSE(line.contains(QStringLiteral("another thread")) ||
                     line.contains(QStringLiteral("different thread")))
            << line.toStdString();
}

// The record key and a drag over the area; waits until the HUD of the running recording shows.
std::optional<QRect> startRecording()
{
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+shift+8")});
    if (!overlayHoldsInput())
        return std::nullopt;
    for (int step = 0; step <= 10; ++step) {
        xdotool(
            {QStringLiteral("mousemove"), QString::number(100 + step * 10), QString::number(100 + step * 5)});
        QThread::msleep(20);
    }
    QThread::msleep(400);
    drag(area.topLeft(), area.topLeft() + QPoint(area.width(), area.height()));
    // The HUD sits centred 7 points under the area (its frame 3 outside, then 4).
    return waitForSettledWindow("hud", [](const QRect &r) {
        return r.top() >= area.bottom() && r.top() <= area.bottom() + 40 && r.width() > 200;
    });
}

// Clicks a point of the HUD panel (its room of 14 points around the glass included).
void clickHud(const QRect &hud, int fromRight)
{
    const QPoint at(hud.right() - fromRight, hud.center().y());
    xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
    QThread::msleep(150);
    xdotool({QStringLiteral("click"), QStringLiteral("1")});
}

// Frames of the movie, ten a second, as PNG files in folder.
QStringList framesOf(const QString &movie, const QString &folder)
{
    // Not run(): decoding a busy machine's movie may take longer than its five seconds.
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), movie,
                  QStringLiteral("-vf"), QStringLiteral("fps=10"),
                  QDir(folder).filePath(QStringLiteral("frame-%03d.png"))});
    EXPECT_TRUE(ffmpeg.waitForFinished(120000));
    QStringList frames;
    for (const QString &name :
         QDir(folder).entryList({QStringLiteral("frame-*.png")}, QDir::Files, QDir::Name))
        frames << QDir(folder).filePath(name);
    return frames;
}

// The strip of a frame where the pill sits: its bottom 28 points above the frame's bottom.
QString pillText(const QImage &frame)
{
    const QImage strip = frame.copy(0, frame.height() - 100, frame.width(), 100);
    const auto read = TextRecognizer::recognizeOnCallingThread(strip);
    return read ? read->text.simplified() : QString();
}

// The pill of Ctrl+Alt+K as the recognizer reads it over the grid: its plus signs are at times read as
// spaces or lost.
bool showsTheShortcut(const QString &pillText)
{
    static const QRegularExpression shortcut(QStringLiteral("alt\\W{0,2}k"),
                                             QRegularExpression::CaseInsensitiveOption);
    return pillText.contains(shortcut);
}

// Light-dark changes along a row near the top of the frame.
int edgesAcross(const QImage &frame)
{
    int edges = 0;
    bool light = qGray(frame.pixel(0, 20)) > 128;
    for (int x = 1; x < frame.width(); ++x)
        if (const bool now = qGray(frame.pixel(x, 20)) > 128; now != light) {
            light = now;
            ++edges;
        }
    return edges;
}

// A root window with a visible grid, so that a zoom shows; the server's own again afterwards.
struct GridRoot
{
    GridRoot()
    {
        run(QStringLiteral("xsetroot"), {QStringLiteral("-mod"), QStringLiteral("16"), QStringLiteral("16")});
    }
    ~GridRoot() { run(QStringLiteral("xsetroot"), {QStringLiteral("-def")}); }
};

TEST_F(RecordingOverlaysEndToEndTest, TypedKeysShowInTheMovieAndTheHudStopsIt)
{
    const GridRoot grid;
    m_quilloChannels = QProcess::SeparateChannels;
    writeSettings(overlaySettings(capturingSettings()));
    ASSERT_TRUE(startInTray());
    const std::optional<QRect> hud = startRecording();
    ASSERT_TRUE(hud) << "no recording HUD";
    QThread::msleep(700);
    // Without an accessibility service no password field can be told apart: typed text stays out, a
    // shortcut shows.
    xdotool(
        {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("80"), QStringLiteral("hello")});
    QThread::msleep(300);
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+k")});
    QThread::msleep(200);
    saveScreenshot(QStringLiteral("recording-overlays-pill.png"));
    QThread::msleep(1500);
    // A click near the area's top-left corner zooms the movie towards it.
    xdotool(
        {QStringLiteral("mousemove"), QString::number(area.left() + 120), QString::number(area.top() + 90)});
    xdotool({QStringLiteral("click"), QStringLiteral("1")});
    QThread::msleep(1000);
    // Paused, new keys show no pill.
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+shift+0")});
    QThread::msleep(300);
    xdotool({QStringLiteral("type"), QStringLiteral("xyz")});
    QThread::msleep(300);
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+shift+0")});
    QThread::msleep(1600);
    saveScreenshot(QStringLiteral("recording-overlays-hud.png"));
    clickHud(*hud, 14 + 12 + 30); // Stop, the last button

    const QString movie = waitForWholeMovie(exportFolder(), QStringLiteral("*.mp4"), 20000);
    ASSERT_FALSE(movie.isEmpty()) << "Stop made no movie";
    QTemporaryDir frames;
    const QStringList pictures = framesOf(movie, frames.path());
    ASSERT_GT(pictures.size(), 20);
    QStringList read;
    int pillFrames = 0;
    for (const QString &picture : pictures) {
        const QString text = pillText(QImage(picture));
        read << text;
        if (showsTheShortcut(text))
            ++pillFrames;
        EXPECT_FALSE(text.contains(QStringLiteral("hel"), Qt::CaseInsensitive)) << "typed text showed";
        EXPECT_FALSE(text.contains(QStringLiteral("xyz"))) << "a key typed while paused showed";
    }
    EXPECT_GE(pillFrames, 3) << read.join(QStringLiteral(" | ")).toStdString();
    QDir().mkpath(QStringLiteral(QUILLO_SCREENSHOT_DIR));
    for (const QString &picture : pictures)
        if (showsTheShortcut(pillText(QImage(picture)))) {
            QFile::copy(picture, QStringLiteral(QUILLO_SCREENSHOT_DIR "/recording-overlays-movie-pill.png"));
            break;
        }
    // After the click the movie is magnified: the root's grid of 16-pixel cells shows fewer cell edges
    // across a row than in the first frame.
    const int unzoomed = edgesAcross(QImage(pictures.first()));
    int fewest = unzoomed;
    QString fewestPicture;
    for (const QString &picture : pictures)
        if (const int edges = edgesAcross(QImage(picture)); edges < fewest) {
            fewest = edges;
            fewestPicture = picture;
        }
    EXPECT_GT(unzoomed, 40);
    EXPECT_LT(fewest, unzoomed * 0.7) << "the click zoomed nothing";
    expectNoThreadWarnings(m_quillo);
    if (!fewestPicture.isEmpty())
        QFile::copy(fewestPicture,
                    QStringLiteral(QUILLO_SCREENSHOT_DIR "/recording-overlays-movie-zoomed.png"));
}

// A private session bus; the accessibility bus starts on it when first asked. The launcher leaves its
// address on the root window, which later programs of this X server must not find.
class SessionBus
{
public:
    SessionBus()
    {
        m_daemon.start(
            QStringLiteral("dbus-daemon"),
            {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        if (m_daemon.waitForStarted() && waitUntil([&] { return m_daemon.canReadLine(); }))
            address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    }
    ~SessionBus()
    {
        m_daemon.terminate();
        m_daemon.waitForFinished();
        run(QStringLiteral("xprop"),
            {QStringLiteral("-root"), QStringLiteral("-remove"), QStringLiteral("AT_SPI_BUS")});
    }
    QString address;

private:
    QProcess m_daemon;
};

// Another program's window with a field, a password field and a text view, answering on the accessibility
// bus.
class FieldsWindow : public AccessibleFieldsProgram
{
public:
    FieldsWindow(const QString &bus, const QString &first, const QString &place = {})
        : AccessibleFieldsProgram(QStringLiteral(QUILLO_ACCESSIBLE_FIELDS), withBus(bus), first, place)
    {
    }
    void click(const QString &name)
    {
        const QPoint at = control(name).center();
        xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                 QStringLiteral("click"), QStringLiteral("1")});
    }

private:
    static QProcessEnvironment withBus(const QString &bus)
    {
        QProcessEnvironment environment = AccessibleFieldsProgram::environment(true);
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus);
        return environment;
    }
};

TEST_F(RecordingOverlaysEndToEndTest, APasswordTypedWhileRecordingShowsInNoFrameLogOrFile)
{
    const QString secret = QStringLiteral("zqxjkv");
    const SessionBus bus;
    ASSERT_FALSE(bus.address.isEmpty()) << "no dbus-daemon";
    m_environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address);
    m_quilloChannels = QProcess::SeparateChannels;
    writeSettings(overlaySettings(capturingSettings()));
    ASSERT_TRUE(startInTray());
    FieldsWindow fields(bus.address, QStringLiteral("password"));
    ASSERT_TRUE(fields.shown());
    const std::optional<QRect> hud = startRecording();
    ASSERT_TRUE(hud) << "no recording HUD";

    fields.click(QStringLiteral("password"));
    // The focus travels to Quillo over the accessibility bus; a key typed first would be masked too.
    QThread::msleep(600);
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("80"), secret});
    QThread::msleep(200);
    saveScreenshot(QStringLiteral("recording-overlays-password-pill.png"));
    QThread::msleep(1600);
    fields.click(QStringLiteral("field"));
    QThread::msleep(600);
    xdotool(
        {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("80"), QStringLiteral("hello")});
    QThread::msleep(1500);
    clickHud(*hud, 14 + 12 + 30); // Stop

    const QString movie = waitForWholeMovie(exportFolder(), QStringLiteral("*.mp4"), 20000);
    ASSERT_FALSE(movie.isEmpty()) << "Stop made no movie";
    QTemporaryDir frames;
    const QStringList pictures = framesOf(movie, frames.path());
    ASSERT_GT(pictures.size(), 20);
    QStringList read;
    int helloFrames = 0;
    for (const QString &picture : pictures) {
        const QString text = pillText(QImage(picture));
        read << text;
        if (text.contains(QStringLiteral("hello"), Qt::CaseInsensitive))
            ++helloFrames;
        // Any three letters of the secret in a row would be a leak.
        for (int i = 0; i + 3 <= secret.size(); ++i)
            EXPECT_FALSE(text.contains(secret.mid(i, 3), Qt::CaseInsensitive))
                << "the password showed: " << text.toStdString();
    }
    EXPECT_GE(helloFrames, 3) << "a plain field's text did not show: "
                              << read.join(QStringLiteral(" | ")).toStdString();

    // Quit as the session ends it, so that the settings are written.
    m_quillo.terminate();
    m_quillo.waitForFinished();
    const QByteArray log = m_quillo.readAllStandardError() + m_quillo.readAllStandardOutput();
    EXPECT_FALSE(log.contains(secret.toUtf8())) << "the password is in the log";
    for (const QString &file : filesUnder(m_root.path())) {
        QFile content(file);
        if (content.open(QIODevice::ReadOnly)) {
            EXPECT_FALSE(content.readAll().contains(secret.toUtf8())) << file.toStdString();
        }
    }
}

// The share of a frame that is near white: the fields window is the only light thing on the black root.
double lightShare(const QImage &frame)
{
    const QImage grey = frame.convertToFormat(QImage::Format_Grayscale8);
    qint64 light = 0;
    for (int y = 0; y < grey.height(); ++y) {
        const uchar *line = grey.constScanLine(y);
        light += std::count_if(line, line + grey.width(), [](uchar v) { return v > 200; });
    }
    return double(light) / (qint64(grey.width()) * grey.height());
}

// Typing into a text view in the lower right of the area, with no click there, draws the zoom to its caret:
// the light window then fills more of the frame.
TEST_F(RecordingOverlaysEndToEndTest, TypingZoomsTheMovieTowardsTheCaret)
{
    const SessionBus bus;
    ASSERT_FALSE(bus.address.isEmpty()) << "no dbus-daemon";
    m_environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address);
    writeSettings(overlaySettings(capturingSettings()));
    ASSERT_TRUE(startInTray());
    FieldsWindow fields(bus.address, QStringLiteral("notes"),
                        QStringLiteral("%1,%2").arg(area.left() + 300).arg(area.top() + 330));
    ASSERT_TRUE(fields.shown());
    // The pointer stays where the drag ends, at the area's bottom-right corner, which the zoom keeps near.
    const std::optional<QRect> hud = startRecording();
    ASSERT_TRUE(hud) << "no recording HUD";
    xdotool({QStringLiteral("search"), QStringLiteral("--name"), QStringLiteral("Accessible fields"),
             QStringLiteral("windowactivate"), QStringLiteral("--sync")});
    QThread::msleep(800);
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("100"),
             QStringLiteral("the caret leads")});
    QThread::msleep(300);
    saveScreenshot(QStringLiteral("recording-overlays-caret.png"));
    QThread::msleep(500);
    clickHud(*hud, 14 + 12 + 30); // Stop

    const QString movie = waitForWholeMovie(exportFolder(), QStringLiteral("*.mp4"), 20000);
    ASSERT_FALSE(movie.isEmpty()) << "Stop made no movie";
    QTemporaryDir frames;
    const QStringList pictures = framesOf(movie, frames.path());
    ASSERT_GT(pictures.size(), 10);
    const double unzoomed = lightShare(QImage(pictures.first()));
    double most = unzoomed;
    QString mostPicture;
    QStringList shares;
    for (const QString &picture : pictures) {
        const double share = lightShare(QImage(picture));
        shares << QString::number(share, 'f', 2);
        if (share > most) {
            most = share;
            mostPicture = picture;
        }
    }
    EXPECT_GT(unzoomed, 0.2) << "the window is not in the area";
    EXPECT_GT(most, unzoomed + 0.15) << "typing zoomed nothing; light shares: "
                                     << shares.join(u' ').toStdString();
    if (!mostPicture.isEmpty())
        QFile::copy(mostPicture, QStringLiteral(QUILLO_SCREENSHOT_DIR "/recording-overlays-movie-caret.png"));
}

// A root of one colour, so that whatever is drawn over it shows; the server's own again afterwards.
struct PlainRoot
{
    static constexpr QRgb colour = 0x3a7bbf;
    PlainRoot() { run(QStringLiteral("xsetroot"), {QStringLiteral("-solid"), QStringLiteral("#3a7bbf")}); }
    ~PlainRoot() { run(QStringLiteral("xsetroot"), {QStringLiteral("-def")}); }
};

bool near(QRgb pixel, QRgb colour, int tolerance)
{
    return std::abs(qRed(pixel) - qRed(colour)) <= tolerance &&
           std::abs(qGreen(pixel) - qGreen(colour)) <= tolerance &&
           std::abs(qBlue(pixel) - qBlue(colour)) <= tolerance;
}

// The bubble: a disc 24 points in from the area's bottom-left corner, 30 % of its height.
std::optional<QRect> waitForBubble(int timeoutMs = 10000)
{
    return waitForWindow(
        "hud",
        [](const QRect &r) { return r.width() == 180 && r.height() == 180 && r.left() == area.left() + 24; },
        timeoutMs);
}

// This machine has no camera: the webcam stays off (the user is told), and the recording goes on without a
// bubble on the screen or in the movie.
TEST_F(RecordingOverlaysEndToEndTest, WebcamWithoutACameraIsLeftOutAndTheRecordingGoesOn)
{
    if (!QDir(QStringLiteral("/dev")).entryList({QStringLiteral("video*")}, QDir::System).isEmpty())
        GTEST_SKIP() << "this machine has a video device";
    const PlainRoot root;
    m_quilloChannels = QProcess::SeparateChannels;
    writeSettings(overlaySettings(capturingSettings(), true));
    ASSERT_TRUE(startInTray());
    const std::optional<QRect> hud = startRecording();
    ASSERT_TRUE(hud) << "no recording HUD";
    EXPECT_FALSE(waitForBubble(2000)) << "a bubble without a camera";
    saveScreenshot(QStringLiteral("recording-overlays-no-camera.png"));
    clickHud(*hud, 14 + 12 + 30); // Stop, the last button

    const QString movie = waitForWholeMovie(exportFolder(), QStringLiteral("*.mp4"), 20000);
    ASSERT_FALSE(movie.isEmpty()) << "Stop made no movie";
    QTemporaryDir frames;
    const QStringList pictures = framesOf(movie, frames.path());
    ASSERT_GE(pictures.size(), 3);
    // Where the bubble would sit, the movie shows the root.
    const QPoint inMovie(24 + 90, area.height() - 24 - 90);
    for (const QString &picture : pictures) {
        const QImage frame(picture);
        ASSERT_EQ(frame.size(), area.size());
        EXPECT_TRUE(near(frame.pixel(inMovie), PlainRoot::colour, 16))
            << picture.toStdString() << " shows " << std::hex << frame.pixel(inMovie);
    }
    expectNoThreadWarnings(m_quillo);
}

TEST_F(RecordingOverlaysEndToEndTest, DiscardWithTheWebcamAskedForLeavesNothing)
{
    writeSettings(overlaySettings(capturingSettings(), true));
    ASSERT_TRUE(startInTray());
    const std::optional<QRect> hud = startRecording();
    ASSERT_TRUE(hud) << "no recording HUD";
    QThread::msleep(1500);
    clickHud(*hud, 14 + 12 + 70 + 10 + 30); // Discard, left of Stop
    QThread::msleep(3000);
    EXPECT_TRUE(moviesIn(exportFolder()).isEmpty());
    EXPECT_TRUE(filesUnder(runFolder() + QStringLiteral("/quillo")).filter(QStringLiteral(".mp4")).isEmpty());
}

} // namespace
