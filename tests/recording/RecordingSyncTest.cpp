// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// A recording of the X screen with the system sound, as the application makes it: the X11 frame stream and
// the PulseAudio monitor feeding the recorder. Another program turns its window white and starts a tone in
// the same instant; in the delivered movie, read back by FFmpeg, the tone must start with the white frame.
#include "platform/linux/PulseAudioSource.h"
#include "platform/x11/XcbFrameStream.h"
#include "recording/MovieSound.h"
#include "recording/Recorder.h"
#include "recording/RecordingFixture.h"
#include "support/FakeDisplayCatalog.h"
#include "support/TestWindows.h"
#include "support/WaitUntil.h"

#include <QDir>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>

#include <pulse/error.h>
#include <pulse/simple.h>

#include <cmath>
#include <thread>

namespace quillo::test {
namespace {

using namespace std::chrono_literals;

// A sine tone played into the default output on a thread of its own, as another program plays it. The
// stream asks for a short latency, so the sound leaves at once.
class TonePlayer
{
public:
    TonePlayer(double hertz, double seconds) : m_samples(size_t(48000 * seconds))
    {
        for (size_t i = 0; i < m_samples.size(); ++i)
            m_samples[i] = float(0.5 * std::sin(2 * M_PI * hertz * double(i) / 48000));
    }
    ~TonePlayer()
    {
        if (m_thread.joinable())
            m_thread.join();
        if (m_player)
            pa_simple_free(m_player);
    }
    // Connects to the server ahead of playing (else play connects first).
    void open()
    {
        const pa_sample_spec spec{PA_SAMPLE_FLOAT32LE, 48000, 1};
        pa_buffer_attr attributes{};
        attributes.maxlength = uint32_t(-1);
        attributes.tlength = uint32_t(48000 / 50 * sizeof(float)); // 20 ms
        attributes.prebuf = uint32_t(48000 / 200 * sizeof(float)); // playback starts after 5 ms
        attributes.minreq = uint32_t(-1);
        int error = 0;
        m_player = pa_simple_new(nullptr, "tone", PA_STREAM_PLAYBACK, nullptr, "tone", &spec, nullptr,
                                 &attributes, &error);
        EXPECT_NE(m_player, nullptr) << pa_strerror(error);
    }
    void play()
    {
        m_thread = std::thread([this] {
            if (!m_player)
                open();
            int error = 0;
            if (m_player) {
                pa_simple_write(m_player, m_samples.data(), m_samples.size() * sizeof(float), &error);
                pa_simple_drain(m_player, &error);
            }
            m_done = true;
        });
    }
    bool done() const { return m_done; }

private:
    pa_simple *m_player = nullptr;
    std::vector<float> m_samples;
    std::thread m_thread;
    std::atomic<bool> m_done{false};
};

// The recorder's sounds played for real: the begin sound is a 440 Hz tone on the default output, which
// the system track must leave out.
class SoundingNotices final : public RecordingNotices
{
public:
    void show(const QString &, const std::optional<QString> &, const QString &, double) override {}
    void dismiss() override {}
    void playBegin() override { begin.play(); }
    void playEnd() override {}
    int beginSoundMilliseconds() const override { return 400; }

    TonePlayer begin{440, 0.25};
};

// Runs an FFmpeg program and answers what it printed; empty on failure.
QByteArray run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << " failed: " << process.readAllStandardError().toStdString();
        return {};
    }
    return process.readAllStandardOutput();
}

// Movie times of the video frames and the brightness of a patch in the middle of each.
struct Pictures
{
    std::vector<double> times;
    QByteArray brightness;
};

Pictures readPictures(const QString &movie, QSize size)
{
    Pictures pictures;
    const QByteArray times =
        run(QStringLiteral(QUILLO_FFPROBE),
            {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"),
             QStringLiteral("v:0"), QStringLiteral("-show_entries"), QStringLiteral("frame=pts_time"),
             QStringLiteral("-of"), QStringLiteral("csv=p=0"), movie});
    for (const QByteArray &line : times.split('\n'))
        if (!line.trimmed().isEmpty())
            pictures.times.push_back(line.trimmed().toDouble());
    const QString patch =
        QStringLiteral("crop=16:16:%1:%2,scale=1:1").arg(size.width() / 2).arg(size.height() / 2);
    pictures.brightness =
        run(QStringLiteral(QUILLO_FFMPEG),
            {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), movie,
             QStringLiteral("-map"), QStringLiteral("0:v:0"), QStringLiteral("-vf"), patch,
             QStringLiteral("-fps_mode"), QStringLiteral("passthrough"), QStringLiteral("-pix_fmt"),
             QStringLiteral("gray"), QStringLiteral("-f"), QStringLiteral("rawvideo"), QStringLiteral("-")});
    return pictures;
}

class RecordingSyncTest : public RecordingFixture
{
protected:
    RecordingSyncTest()
    {
        prefs.recording().setRecordCountdown(false);
        prefs.recording().setRecordSystemAudio(true);
        prefs.recording().setRecordCursor(false);
        prefs.recording().setRecordClicks(false);
        const QScreen *screen = QGuiApplication::primaryScreen();
        DisplayInfo info;
        info.id = 1;
        info.frame = QRectF(screen->geometry());
        info.scale = 1;
        info.name = screen->name();
        displays.list = {info};
    }

    void recolour(xcb_window_t window, quint32 rgb)
    {
        xcb_connection_t *c = windows.connection();
        xcb_change_window_attributes(c, window, XCB_CW_BACK_PIXEL, &rgb);
        xcb_clear_area(c, 0, window, 0, 0, 0, 0);
        xcb_flush(c);
    }

    FakeDisplayCatalog displays;
    TestWindows windows;
    XcbFrameStreamBackend frames{QByteArray(), windows.connection()};
    PulseAudioBackend audio;
    FakeCountdown countdown;
    SoundingNotices sounding;
};

TEST_F(RecordingSyncTest, TheToneStartsWithTheFlashAndTheBeginSoundStaysOut)
{
    // The null output renders far ahead when its first stream connects; a sound played then leaves it
    // late. A desktop's output is running long before a recording: so is this one.
    TonePlayer warmUp(0, 0.5);
    warmUp.play();
    ASSERT_TRUE(waitUntil([&] { return warmUp.done(); }));
    const QRect area(0, 0, 320, 240);
    const xcb_window_t window = windows.create({area, 0x000000, false});
    ASSERT_TRUE(waitUntil([&] { return windows.isViewable(window); }));
    windows.sync();
    Recorder recorder({.prefs = prefs.recording(),
                       .capturePrefs = prefs.capture(),
                       .displays = displays,
                       .frames = frames,
                       .audio = &audio,
                       .countdown = countdown,
                       .notices = sounding,
                       .delivery = delivery,
                       .mediaFolder = mediaFolder(),
                       .clock = &HostClock::now,
                       .parts = {}});
    recorder.startRecording(1, QRectF(area), false);
    ASSERT_TRUE(waitUntil([&] { return recorder.isRecording(); }));
    // The begin sound has played out, and the system sound is listened to.
    ASSERT_TRUE(waitUntil([&] { return sounding.begin.done(); }));
    const HostTime listening = HostClock::now() + 300ms;
    ASSERT_TRUE(waitUntil([&] { return HostClock::now() >= listening; }));

    TonePlayer tone(1000, 0.4);
    tone.open();
    recolour(window, 0xffffff);
    tone.play();
    ASSERT_TRUE(waitUntil([&] { return tone.done(); }));
    int finished = 0;
    QObject::connect(&recorder, &Recorder::finished, [&finished] { ++finished; });
    recorder.stopRecording();
    ASSERT_TRUE(waitUntil([&] { return finished == 1; }, 20000));

    const QStringList movies = QDir(exportFolder()).entryList({QStringLiteral("*.mp4")}, QDir::Files);
    ASSERT_EQ(movies.size(), 1);
    const QString movie = QDir(exportFolder()).filePath(movies.first());
    const Pictures pictures = readPictures(movie, area.size());
    ASSERT_EQ(size_t(pictures.brightness.size()), pictures.times.size());
    std::optional<double> flash;
    for (size_t i = 0; i < pictures.times.size() && !flash; ++i)
        if (uchar(pictures.brightness[qsizetype(i)]) > 128)
            flash = pictures.times[i];
    ASSERT_TRUE(flash) << "no white frame in " << pictures.times.size() << " frames";

    const std::vector<float> sound = readMovieSound(movie);
    std::optional<double> onset;
    for (size_t i = 0; i < sound.size() && !onset; ++i)
        if (std::abs(sound[i]) > 0.1f)
            onset = double(i) / 48000;
    ASSERT_TRUE(onset) << "no tone in " << sound.size() << " samples";
    // Viewers notice sound that leads the picture from about 45 ms, sound that lags from about 125 ms;
    // the flash lands in the frame after it and the tone starts when a loaded test gets to play it.
    const double lag = *onset - *flash;
    EXPECT_GT(lag, -0.040) << "the tone starts " << -lag * 1000 << " ms before the flash";
    EXPECT_LT(lag, 0.070) << "the tone starts " << lag * 1000 << " ms after the flash";
    // The begin sound (played 0.6 s and more before the flash) is not in the track.
    EXPECT_GT(*flash, 0.5);
    float before = 0;
    for (size_t i = 0; i < size_t(std::max(0.0, *flash - 0.1) * 48000) && i < sound.size(); ++i)
        before = std::max(before, std::abs(sound[i]));
    EXPECT_LT(before, 0.01f) << "sound before the flash";
}

} // namespace
} // namespace quillo::test
