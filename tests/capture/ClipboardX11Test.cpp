// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "PipelineTestSupport.h"

#include "capture/CaptureMimeData.h"
#include "capture/ClipboardWriter.h"

#include <QDir>
#include <QProcess>

using namespace quillo;
using namespace quillo::test;

namespace {

// Reads the clipboard through another X client. The event loop keeps running meanwhile: we are the
// clipboard's owner and must answer xclip's request.
QByteArray readWithXclip(const QString &target)
{
    QProcess xclip;
    xclip.start(QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard"),
                                          QStringLiteral("-t"), target, QStringLiteral("-o")});
    if (!xclip.waitForStarted(5000))
        return {};
    waitUntil([&xclip] { return xclip.state() == QProcess::NotRunning; }, 15000);
    return xclip.exitCode() == 0 ? xclip.readAllStandardOutput() : QByteArray();
}

class ClipboardX11Test : public PipelineFixture
{
};

TEST_F(ClipboardX11Test, anotherClientReadsTheCopiedCaptureAfterItIsGone)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    m_preferences.setAfterCopy(true);
    m_preferences.setClipboardMode(ClipboardMode::fileAndImage);
    const QImage image = patterned(300, 200);
    {
        auto result = screenshot(image);
        ASSERT_TRUE(waitFor(pipeline().run(result)));
        m_pipeline.reset();
    } // the capture and the pipeline are gone; only the clipboard content remains

    const QStringList targets =
        QString::fromUtf8(readWithXclip(QStringLiteral("TARGETS"))).split(QLatin1Char('\n'));
    for (const char *type : {"image/png", "image/tiff", "text/uri-list", "x-special/gnome-copied-files"})
        EXPECT_TRUE(targets.contains(QLatin1String(type))) << type;

    const QImage fromPng = decoded(readWithXclip(QStringLiteral("image/png")), "png");
    EXPECT_TRUE(samePixels(fromPng, image));
    const QImage fromTiff = decoded(readWithXclip(QStringLiteral("image/tiff")), "tiff");
    EXPECT_TRUE(samePixels(fromTiff, image));
    const QByteArray files = readWithXclip(QStringLiteral("x-special/gnome-copied-files"));
    EXPECT_TRUE(files.startsWith("copy\nfile://")) << files.constData();
}

TEST_F(ClipboardX11Test, anotherClientReadsACopiedImageServedFromItsPrivateFile)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    const QString folder = m_dir.filePath(QStringLiteral("private"));
    ASSERT_TRUE(QDir().mkpath(folder));
    ClipboardWriter writer;
    writer.keepImagesInFiles([folder] { return Result<QString>(folder); }, std::chrono::milliseconds(0));
    const QImage image = patterned(300, 200);
    ASSERT_TRUE(waitFor(writer.write(image, std::nullopt, ClipboardMode::imageOnly, 1)));
    ASSERT_TRUE(waitUntil([] {
        const auto *content = qobject_cast<const CaptureMimeData *>(QGuiApplication::clipboard()->mimeData());
        return content && !content->imageFile().isEmpty();
    }));

    EXPECT_TRUE(samePixels(decoded(readWithXclip(QStringLiteral("image/png")), "png"), image));
    EXPECT_TRUE(samePixels(decoded(readWithXclip(QStringLiteral("image/tiff")), "tiff"), image));
}

} // namespace
