// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// How many secrets automatic redaction hides on terminal screens drawn at random for each run: per font
// family (two bitmap fonts among them), screens at a random size from 9 to 18 px (a bitmap font at its own),
// in a random colour scheme (dark, light, low contrast, coloured text), a random width (so tokens wrap at
// different columns), showing every kind of secret the detector knows once in a random order among ordinary
// lines. Each screen goes through the capture's scan and mosaic and is read back by the recogniser: a secret
// counts as readable when six of its characters in a row are read back (an issuer's prefix such as "sk_live_"
// aside). The figure is the share hidden, per font; the run's seed is printed (SEED= repeats a run, SCREENS=
// sets the screens per font).
#include "text/TerminalScreens.h"

#include "text/Redaction.h"
#include "text/TextRecognizer.h"

#include <QApplication>
#include <QDir>
#include <QFile>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

namespace quillo {
namespace {

struct Family
{
    const char *name;
    const char *file;
    int bitmapSize; // 0: an outline font, drawn at random sizes
};

const Family families[] = {
    {"Liberation Mono", "truetype/liberation/LiberationMono-Regular.ttf", 0},
    {"Noto Mono", "truetype/noto/NotoMono-Regular.ttf", 0},
    {"Noto Sans Mono", "truetype/noto/NotoSansMono-Regular.ttf", 0},
    {"Hack", "truetype/hack/Hack-Regular.ttf", 0},
    {"Inconsolata", "truetype/inconsolata/Inconsolata.otf", 0},
    {"DejaVu Sans Mono", "truetype/dejavu/DejaVuSansMono.ttf", 0},
    {"9x15 bitmap", "X11/misc/9x15.pcf.gz", 15},
    {"7x14 bitmap", "X11/misc/7x14.pcf.gz", 14},
};

struct Tally
{
    int secrets = 0;
    int hidden = 0;
};

quint32 runSeed()
{
    static const quint32 seed = qEnvironmentVariableIsSet("SEED")
                                    ? qgetenv("SEED").toUInt() // seeds run past an int
                                    : QRandomGenerator::global()->generate();
    return seed;
}

// Keeps a screen with a readable secret in LEAKS_DIR: the screen, its redacted picture, and the lines the
// detection read in it (what the rules saw).
void keepLeak(const QImage &screen, const QImage &redacted, const QString &name,
              const test::ShownSecret &secret)
{
    const QDir dir(qEnvironmentVariable("LEAKS_DIR"));
    screen.save(dir.filePath(name + QStringLiteral("-screen.png")));
    redacted.save(dir.filePath(name + QStringLiteral(".png")));
    QFile read(dir.filePath(name + QStringLiteral(".txt")));
    const std::optional<QList<TextObservation>> lines =
        TextEngine::read(screen, SecretDetector::engineOptions());
    if (!lines || !read.open(QIODevice::WriteOnly))
        return;
    read.write(QStringLiteral("readable %1: %2\n").arg(secret.kind, secret.text).toUtf8());
    for (const TextObservation &line : *lines)
        read.write(QStringLiteral("%1 %2\n").arg(int(line.confidence), 3).arg(line.text).toUtf8());
}

// One screen: every kind once, in a random order, among ordinary lines.
test::TerminalScreen randomScreen(test::SecretMaker &maker, const test::TerminalFont &font,
                                  const test::TerminalScheme &scheme)
{
    QStringList kinds = test::SecretMaker::kinds();
    for (qsizetype i = kinds.size() - 1; i > 0; --i)
        kinds.swapItemsAt(i, maker.bounded(int(i) + 1));
    const QList<test::PrintedLine> ordinary = test::ordinaryLines();
    QList<test::PrintedLine> lines;
    for (const QString &kind : kinds) {
        if (maker.bounded(2))
            lines.append(ordinary.at(maker.bounded(int(ordinary.size()))));
        lines.append(maker.linesOf(kind));
    }
    return test::printTerminal(lines, font, scheme, 80 + maker.bounded(41), int(lines.size()) + 12);
}

void recall(benchmark::State &state, const Family &family)
{
    const Redaction::Settings settings{SecretDetector::Categories::fromInt(63), false};
    const QList<test::TerminalScheme> schemes = test::terminalSchemes();
    const int screens = qEnvironmentVariableIsSet("SCREENS") ? qEnvironmentVariableIntValue("SCREENS") : 4;
    test::SecretMaker maker(runSeed() ^ qHash(QLatin1String(family.name)));
    Tally tally;
    for (auto _ : state) {
        for (int s = 0; s < screens; ++s) {
            const test::TerminalFont font{QString::fromLatin1(family.name),
                                          QStringLiteral("/usr/share/fonts/") + QLatin1String(family.file),
                                          family.bitmapSize ? family.bitmapSize : 9 + maker.bounded(10),
                                          family.bitmapSize != 0};
            if (test::familyOf(font).isEmpty()) {
                state.SkipWithError("font missing");
                return;
            }
            const test::TerminalScheme scheme = schemes.at(maker.bounded(int(schemes.size())));
            const test::TerminalScreen screen = randomScreen(maker, font, scheme);
            const std::optional<QImage> redacted =
                Redaction::pixelateMatches(Redaction::regionsIn(screen.image, settings), screen.image);
            const std::optional<TextRecognizer::Result> read =
                redacted ? TextRecognizer::recognize(*redacted, false, {}, true) : std::nullopt;
            if (!read) {
                state.SkipWithError("no reading");
                return;
            }
            for (const test::ShownSecret &secret : screen.secrets) {
                ++tally.secrets;
                if (!test::readsSecret(secret, read->text)) {
                    ++tally.hidden;
                    continue;
                }
                std::fprintf(stderr, "readable: %s, %d px, %s: %s %s\n", family.name, font.pixelSize,
                             qPrintable(scheme.name), qPrintable(secret.kind), qPrintable(secret.text));
                if (qEnvironmentVariableIsSet("LEAKS_DIR"))
                    keepLeak(screen.image, *redacted,
                             QStringLiteral("%1-%2")
                                 .arg(QString::fromLatin1(family.name).replace(u' ', u'_'))
                                 .arg(tally.secrets),
                             secret);
            }
        }
    }
    state.counters["secrets"] = tally.secrets;
    state.counters["hidden_pct"] = tally.secrets ? 100.0 * tally.hidden / tally.secrets : 0;
}

} // namespace
} // namespace quillo

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    std::printf("seed %u\n", quillo::runSeed());
    for (const quillo::Family &family : quillo::families)
        benchmark::RegisterBenchmark((std::string("recall/") + family.name).c_str(),
                                     [&family](benchmark::State &state) { quillo::recall(state, family); })
            ->Iterations(1)
            ->Unit(benchmark::kSecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
