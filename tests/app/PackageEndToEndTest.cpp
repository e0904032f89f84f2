// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The program as the Debian package installs it (unpacked by scripts/check-package.sh, so a file left out
// of the package fails here), run in a private home under the test's X session.
#include "app/EndToEndSession.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

using namespace quillo::test;
using PackageEndToEndTest = EndToEndTest;

TEST_F(PackageEndToEndTest, ThePackagedProgramTellsItsVersion)
{
    QProcess process;
    process.start(QStringLiteral(QUILLO_BINARY), {QStringLiteral("--version")});
    ASSERT_TRUE(process.waitForFinished(10000));
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_EQ(process.readAllStandardOutput().trimmed(), QByteArray("Quillo " QUILLO_VERSION));
}

TEST_F(PackageEndToEndTest, ThePackagedProgramCapturesTheScreenToAFile)
{
    run(QStringLiteral("xsetroot"), {QStringLiteral("-solid"), QStringLiteral("#3366cc")});
    writeSettings(capturingSettings());
    ASSERT_TRUE(startInTray());
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+shift+3")});
    const QStringList files = waitForExports(1);
    ASSERT_EQ(files.size(), 1);
    const QImage image = exportedImage(files.first());
    EXPECT_EQ(image.size(), QSize(1920, 1080));
    EXPECT_EQ(image.pixel(20, 600), 0xff3366ccu);
}

// Whether the running program has mapped the package's own copy of a module (its lib folder beside bin).
bool mapsPackagedModule(qint64 pid, const QString &module)
{
    const QString folder =
        QFileInfo(QFileInfo(QStringLiteral(QUILLO_BINARY)).absolutePath() + QStringLiteral("/../lib/quillo"))
            .canonicalFilePath();
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    return !folder.isEmpty() && maps.open(QIODevice::ReadOnly) &&
           maps.readAll().contains((folder + u'/' + module).toUtf8());
}

// The three modules as a user meets them: a capture saved as HEIC, a movie opened in the video editor, and
// the history reading the capture's text, each from the package's own files.
TEST_F(PackageEndToEndTest, ThePackagedModulesWriteAHeicOpenAMovieAndReadText)
{
    QJsonObject settings = capturingSettings();
    settings.insert(QStringLiteral("format"), QStringLiteral("HEIC"));
    writeSettings(settings);
    ASSERT_TRUE(startInTray());
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+shift+3")});
    QByteArray heic;
    ASSERT_TRUE(waitUntil(
        [&] {
            const QStringList files = QDir(exportFolder()).entryList({QStringLiteral("*.heic")}, QDir::Files);
            QFile file(QDir(exportFolder()).filePath(files.value(0)));
            heic = !files.isEmpty() && file.open(QIODevice::ReadOnly) ? file.read(16) : QByteArray();
            return heic.size() == 16;
        },
        20000))
        << "a HEIC file";
    EXPECT_EQ(heic.mid(4, 4), QByteArray("ftyp")) << heic.toHex().toStdString();
    const qint64 pid = m_quillo.processId();
    EXPECT_TRUE(mapsPackagedModule(pid, QStringLiteral("libquillo_heif.so")));

    const QString movie = m_root.filePath(QStringLiteral("movie.mp4"));
    run(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"),
                                   QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                   QStringLiteral("testsrc=s=640x360:r=10:d=2,format=yuv420p"),
                                   QStringLiteral("-c:v"), QStringLiteral("libx264"), movie});
    QProcess second;
    startQuillo(second, {movie});
    ASSERT_TRUE(second.waitForFinished(20000));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(waitForSettledWindow(
        "other", [](const QRect &r) { return r.width() >= 500 && r.height() >= 380; }, 20000))
        << "the video editor";
    EXPECT_TRUE(
        waitUntil([&] { return mapsPackagedModule(pid, QStringLiteral("libquillo_movies.so")); }, 20000));

    EXPECT_TRUE(waitUntil(
        [&] { return mapsPackagedModule(pid, QStringLiteral("libquillo_text_engines.so")); }, 60000))
        << "the history reads the capture's text";
}

} // namespace
