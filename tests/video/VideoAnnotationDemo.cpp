// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Exports a generated 3 s clip (a moving clock over colour bars, with a tone) with an arrow, a spotlight, a
// blur and a pixelate patch burned in, and keeps pictures of the result at 0.5, 1.5 and 2.5 s:
//     quillo_video_demo OUTPUT_FOLDER
// A person opens the movie and the pictures to judge them; the program fails when the export does.
#include "media/MediaProbe.h"
#include "media/MovieFixture.h"
#include "media/MovieFrameReader.h"
#include "media/SyntheticMedia.h"
#include "video/VideoAnnotationDocument.h"
#include "video/VideoAnnotationExporter.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>

#include <cmath>
#include <cstdio>

namespace {

using namespace quillo;

constexpr QSize movieSize(1280, 720);
constexpr int rate = 30;

QImage clockFace(double seconds)
{
    QImage image = test::SyntheticMedia::colourBars(movieSize);
    QPainter painter(&image);
    painter.fillRect(QRect(0, 240, 1280, 240), Qt::black);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setPixelSize(120);
    painter.setFont(font);
    painter.drawText(QRect(0, 240, 1280, 240), Qt::AlignCenter, QString::number(seconds, 'f', 1) + " s");
    const double phase = seconds - std::floor(seconds);
    painter.setBrush(Qt::red);
    painter.drawEllipse(QPointF(phase * 1280, 620), 30, 30);
    return image;
}

VideoAnnotation timed(Tool tool, QPointF from, QPointF to, double start, double end, quint32 ink = 0xFF4A1C)
{
    return {Annotation::make(tool, from, to, ink, StrokeSize::l), start, end};
}

int fail(const char *what, const QString &detail = {})
{
    std::fprintf(stderr, "quillo_video_demo: %s %s\n", what, qPrintable(detail));
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    const QString silent = folder + "/clip-silent.mp4";
    const QString clip = folder + "/clip.mp4";
    if (!test::MovieFixture::write(silent, movieSize, rate, 3 * rate,
                                   [](int frame) { return clockFace(double(frame) / rate); }))
        return fail("the clip could not be written");
    if (!test::MediaProbe::ffmpeg({"-i", silent, "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000",
                                   "-shortest", "-c:v", "copy", "-c:a", "aac", clip}))
        return fail("ffmpeg could not add the tone");
    QFile::remove(silent);

    VideoAnnotationDocument document(EditorSettings{}, 1);
    document.configure(movieSize.width(), movieSize.height(), 3);
    document.add(timed(Tool::arrow, {200, 620}, {520, 420}, 0, 3));
    document.add(timed(Tool::spotlight, {340, 220}, {940, 500}, 1.0, 2.0));
    document.add(timed(Tool::blur, {0, 0}, {640, 200}, 0, 2.2));
    document.add(timed(Tool::pixelate, {380, 260}, {900, 460}, 2.0, 3.0));
    VideoAnnotation label = timed(Tool::text, {60, 60}, {60, 60}, 0.3, 2.8, 0xFFFFFF);
    label.shape.text = QStringLiteral("Annotated movie");
    label.shape.textPreset = TextPreset::filled;
    document.add(label);

    QFuture<Result<QString>> future =
        VideoAnnotationExporter::exportMovie(clip, std::nullopt, document, folder);
    while (!future.isFinished())
        app.processEvents(QEventLoop::WaitForMoreEvents, 20);
    if (future.resultCount() == 0)
        return fail("the export was cancelled");
    const Result<QString> movie = future.result();
    if (!movie)
        return fail("the export failed:", movie.error().detail);
    std::printf("%s\n", qPrintable(*movie));

    auto reader = MovieFrameReader::open(*movie);
    if (!reader)
        return fail("the export cannot be read:", reader.error().detail);
    for (const double seconds : {0.5, 1.5, 2.5}) {
        auto frame = (*reader)->frame(seconds);
        const QString picture = QStringLiteral("%1/annotated-%2s.png").arg(folder).arg(seconds, 0, 'f', 1);
        if (!frame || !frame->image.save(picture))
            return fail("no picture at", QString::number(seconds));
        std::printf("%s\n", qPrintable(picture));
    }
    return 0;
}
