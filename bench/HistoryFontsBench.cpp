// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// How many of the words a desktop shows the history's text indexing keeps, per font set: real windows
// (xmessage, xterm, a Qt dialog, a GTK dialog when zenity is installed) drawn in the machine's fonts under
// this X session, the screen grabbed whole, and read the way the history reads a capture (grey rows in
// bands) with today's ways of reading against the three ways the indexing had before, alternating, with the
// time of each. Run under scripts/x-session.sh xvfb: the X server's bitmap fonts (xfonts-base) and the
// outline families come from the machine, not from the tests' font set.
#include "BenchMedian.h"
#include "FoldedWords.h"
#include "imaging/ImageGreyRows.h"
#include "text/TextRecognizer.h"

#include <QApplication>
#include <QCheckBox>
#include <QDeadlineTimer>
#include <QDialog>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QStandardPaths>
#include <QTimer>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <vector>

namespace quillo {

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

template <typename Condition> bool waitFor(Condition condition, int timeoutMs = 20000)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QEventLoop loop;
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

QImage screen()
{
    return QGuiApplication::primaryScreen()->grabWindow(0).toImage();
}

// The screen once it has stood still for a moment (a window mapped and drawn in full).
QImage settledScreen()
{
    QImage last = screen();
    int still = 0;
    waitFor([&] {
        const QImage now = screen();
        still = now == last ? still + 1 : 0;
        last = now;
        return still >= 5;
    });
    return last;
}

const QString message = QStringLiteral("Quarterly invoice 2024 for the northern warehouse");
const QStringList terminalLines{
    QStringLiteral("user@host:~/ledger$ make release"),
    QStringLiteral("Building harbour ledger module"),
    QStringLiteral("Packing archive quillo 2024 into shipment"),
    QStringLiteral("error: missing header in module vault"),
};
const QStringList dialogLines{
    QStringLiteral("Export the quarterly statements"),
    QStringLiteral("Choose where the archive is written"),
    QStringLiteral("Overwrite existing reports"),
};
const QString dialogField = QStringLiteral("northern warehouse ledger");

// One set of fonts a desktop may draw with: the X core font of the toolkit programs, and the outline
// family, at a small size, of the terminal and the dialogs.
struct FontSet
{
    const char *name;
    bool message;     // an xmessage window in coreFont
    QString coreFont; // xmessage's and xterm's -fn; empty: the server's default
    QString family;   // empty: xterm keeps the core font, and the dialogs are left out
    int pixelSize = 12;
};

const QList<FontSet> &fontSets()
{
    static const QList<FontSet> sets{
        {"xfonts-base default bitmap", true, {}, {}},
        {"xfonts-base 6x10", true, QStringLiteral("6x10"), {}},
        {"xfonts-base 9x15", true, QStringLiteral("9x15"), {}},
        {"DejaVu", true, QStringLiteral("-*-nimbus sans-medium-r-normal--12-*-*-*-p-*-iso8859-1"),
         QStringLiteral("DejaVu Sans Mono"), 12},
        {"Liberation", false, {}, QStringLiteral("Liberation Mono"), 12},
        {"Noto Mono", false, {}, QStringLiteral("Noto Mono"), 12},
        {"Hack", false, {}, QStringLiteral("Hack"), 11},
        {"Inconsolata", false, {}, QStringLiteral("Inconsolata"), 13},
    };
    return sets;
}

struct Shot
{
    QString program;
    QImage image;
    QString text; // every word drawn
};

bool installed(const QString &program)
{
    return !QStandardPaths::findExecutable(program).isEmpty();
}

// Another program's window on the bare desktop, grabbed whole; nothing when it never showed.
std::optional<QImage> programWindow(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted())
        return std::nullopt;
    const QImage before = screen();
    const bool shown = waitFor([&] { return screen() != before; });
    std::optional<QImage> shot;
    if (shown)
        shot = settledScreen();
    process.kill();
    process.waitForFinished();
    waitFor([&] { return screen() == before; }, 5000);
    return shot;
}

QList<Shot> shotsOf(const FontSet &set)
{
    QList<Shot> shots;
    const QStringList core =
        set.coreFont.isEmpty() ? QStringList() : QStringList{QStringLiteral("-fn"), set.coreFont};
    if (set.message) {
        if (const auto shot =
                programWindow(QStringLiteral("xmessage"), core + QStringList{"-center", message}))
            shots.append({QStringLiteral("xmessage"), *shot, message + QStringLiteral(" okay")});
    }

    const QString script = QStringLiteral("printf '%s\\n' '") + terminalLines.join(QStringLiteral("' '")) +
                           QStringLiteral("'; exec sleep 600");
    const QStringList face =
        set.family.isEmpty()
            ? core
            : QStringList{QStringLiteral("-fa"),
                          QStringLiteral("%1:pixelsize=%2").arg(set.family).arg(set.pixelSize)};
    if (const auto shot =
            programWindow(QStringLiteral("xterm"), QStringList{"-geometry", "90x12+420+300"} + face +
                                                       QStringList{"-e", "sh", "-c", script}))
        shots.append({QStringLiteral("xterm"), *shot, terminalLines.join(u' ')});
    if (set.family.isEmpty())
        return shots;

    {
        QDialog dialog;
        QFont font(set.family);
        font.setPixelSize(set.pixelSize);
        dialog.setFont(font);
        auto *layout = new QVBoxLayout(&dialog);
        layout->addWidget(new QLabel(dialogLines[0]));
        layout->addWidget(new QLabel(dialogLines[1]));
        layout->addWidget(new QLineEdit(dialogField));
        layout->addWidget(new QCheckBox(dialogLines[2]));
        layout->addWidget(new QPushButton(QStringLiteral("Cancel")));
        layout->addWidget(new QPushButton(QStringLiteral("Export")));
        dialog.move(500, 300);
        const QImage before = screen();
        dialog.show();
        waitFor([&] { return screen() != before; });
        shots.append({QStringLiteral("Qt dialog"), settledScreen(),
                      dialogLines.join(u' ') + u' ' + dialogField + QStringLiteral(" Cancel Export")});
    }

    if (installed(QStringLiteral("zenity"))) {
        const QString gtkFont = QStringLiteral("%1 %2px").arg(set.family).arg(set.pixelSize);
        if (const auto shot = programWindow(
                QStringLiteral("zenity"),
                {QStringLiteral("--info"), QStringLiteral("--text"),
                 QStringLiteral("<span font=\"%1\">%2</span>").arg(gtkFont, dialogLines.join(u'\n'))}))
            shots.append({QStringLiteral("GTK dialog"), *shot, dialogLines.join(u' ')});
    }
    return shots;
}

// The share of the drawn words that a search finds in the reading: the history's search looks for a term
// anywhere in the text, so "[quarterly" holds "quarterly".
double recall(const QString &drawn, const QString &reading, QStringList *missed)
{
    const QStringList words = foldedWords(drawn);
    const QString read = reading.toCaseFolded();
    qsizetype hits = 0;
    for (const QString &word : words) {
        if (read.contains(word))
            ++hits;
        else if (missed)
            *missed << word;
    }
    return words.isEmpty() ? 1 : double(hits) / double(words.size());
}

// The ways of reading the indexing had before: the first three of today's.
QList<TextEngine::Options> earlierWays()
{
    return TextRecognizer::searchWays().mid(0, 3);
}

void fontSetRecall(benchmark::State &state, const FontSet &set)
{
    const QList<Shot> shots = shotsOf(set);
    if (shots.isEmpty()) {
        state.SkipWithError("no window showed");
        return;
    }
    const std::atomic<bool> running = false;
    std::vector<double> oursMs, earlierMs;
    double ours = 0, earlier = 0;
    QStringList missed, earlierMissed;
    for (auto _ : state) {
        double oursTime = 0, earlierTime = 0;
        ours = earlier = 0;
        missed.clear();
        earlierMissed.clear();
        for (const Shot &shot : shots) {
            ImageGreyRows earlierRows(shot.image);
            auto start = Clock::now();
            const auto before =
                TextRecognizer::recognizeOnCallingThread(earlierRows, running, nullptr, earlierWays());
            earlierTime += msSince(start);
            ImageGreyRows oursRows(shot.image);
            start = Clock::now();
            const auto now = TextRecognizer::recognizeOnCallingThread(oursRows, running);
            oursTime += msSince(start);
            QStringList lost, earlierLost;
            ours += recall(shot.text, now ? now->text : QString(), &lost) / double(shots.size());
            earlier +=
                recall(shot.text, before ? before->text : QString(), &earlierLost) / double(shots.size());
            for (const QString &word : std::as_const(lost))
                missed << shot.program + u':' + word;
            for (const QString &word : std::as_const(earlierLost))
                earlierMissed << shot.program + u':' + word;
        }
        oursMs.push_back(oursTime);
        earlierMs.push_back(earlierTime);
    }
    QStringList programs;
    for (const Shot &shot : shots)
        programs << shot.program;
    state.SetLabel((programs.join(u',') + QStringLiteral("; missed: ") + missed.join(u' ') +
                    QStringLiteral("; earlier missed: ") + earlierMissed.join(u' '))
                       .toStdString());
    state.counters["recall"] = ours;
    state.counters["earlier_recall"] = earlier;
    state.counters["ours_ms"] = median(oursMs);
    state.counters["earlier_ms"] = median(earlierMs);
    state.counters["x_earlier"] = median(oursMs) / std::max(median(earlierMs), 1e-6);
}

} // namespace

} // namespace quillo

int main(int argc, char **argv)
{
    // The windows are drawn in the machine's fonts, whatever font set a test session chose.
    qunsetenv("FONTCONFIG_FILE");
    QApplication app(argc, argv);
    for (const quillo::FontSet &set : quillo::fontSets()) {
        benchmark::RegisterBenchmark((std::string("history/index_fonts/") + set.name).c_str(),
                                     [&set](benchmark::State &state) { quillo::fontSetRecall(state, set); })
            ->Iterations(2)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
