// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/ApertiumEngine.h"

#include <QDeadlineTimer>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>

#include <algorithm>
#include <csignal>
#include <sys/types.h>
#include <unistd.h>

namespace quillo {

namespace {

// Short, so that a program that floods its output is caught after little of it has been buffered.
constexpr int pollMs = 10;
// Of standard error only the start is kept: its first line goes to the log.
constexpr qsizetype errorsKept = 4096;

// Apertium is a shell script that runs a pipeline of programs; each run gets a process group of its own, so
// that stopping it stops the whole pipeline and leaves no stage running.
void stopGroup(QProcess &process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    if (const qint64 pid = process.processId(); pid > 0)
        ::kill(-pid_t(pid), SIGKILL);
    process.kill();
    process.waitForFinished(1000);
}

} // namespace

ApertiumEngine::ApertiumEngine(QString program, std::chrono::milliseconds timeLimit, qint64 outputLimit)
    : m_program(std::move(program)), m_timeLimit(timeLimit), m_outputLimit(outputLimit)
{
}

QList<TranslationEngine::Pair> ApertiumEngine::installedPairs()
{
    const Output listing = run({QStringLiteral("-l")}, {}, [] { return false; });
    if (const auto *text = std::get_if<QString>(&listing))
        return parseModes(*text);
    return {};
}

TranslationEngine::Output ApertiumEngine::translate(const QString &text, const Pair &pair,
                                                    const std::function<bool()> &stopRequested)
{
    // -u: unknown words as they are, without the "*" that marks them.
    Output output = run({QStringLiteral("-u"), pair.mode}, text.toUtf8(), stopRequested);
    if (auto *translated = std::get_if<QString>(&output)) {
        // The pipeline ends its output with a line feed that the input may not have had.
        if (!text.endsWith(u'\n') && translated->endsWith(u'\n'))
            translated->chop(1);
    }
    return output;
}

TranslationEngine::Output ApertiumEngine::run(const QStringList &arguments, const QByteArray &input,
                                              const std::function<bool()> &stopRequested)
{
    QProcess process;
    process.setProgram(m_program);
    process.setArguments(arguments);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The pipeline's stages read their input by the locale's encoding, which must be UTF-8.
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    process.setProcessEnvironment(environment);
    process.setChildProcessModifier([] { ::setpgid(0, 0); });
    process.start();
    if (!process.waitForStarted())
        return Failure{Failure::Kind::missing, m_program + QStringLiteral(": ") + process.errorString()};
    process.write(input);
    process.closeWriteChannel();

    const QDeadlineTimer deadline(m_timeLimit);
    QByteArray output;
    QByteArray errors;
    qint64 printed = 0;
    // Read as it comes rather than at the end, so that what is held stays under the limit.
    const auto drain = [&] {
        const QByteArray out = process.readAllStandardOutput();
        const QByteArray err = process.readAllStandardError();
        printed += out.size() + err.size();
        if (printed <= m_outputLimit)
            output += out;
        errors += err.left(std::max<qsizetype>(0, errorsKept - errors.size()));
        return printed <= m_outputLimit;
    };
    for (;;) {
        const bool more = process.waitForReadyRead(pollMs);
        if (!drain()) {
            stopGroup(process);
            return Failure{Failure::Kind::failed,
                           QStringLiteral("%1 printed more than %2 bytes").arg(m_program).arg(m_outputLimit)};
        }
        if (!more && process.state() == QProcess::NotRunning)
            break;
        if (stopRequested()) {
            stopGroup(process);
            return Failure{Failure::Kind::stopped, {}};
        }
        if (deadline.hasExpired()) {
            stopGroup(process);
            return Failure{
                Failure::Kind::timedOut,
                QStringLiteral("%1 ran longer than %2 ms").arg(m_program).arg(m_timeLimit.count())};
        }
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        // Its first line says what went wrong; more could repeat the text, which stays out of the log.
        const QString firstError = QString::fromUtf8(errors).trimmed().section(u'\n', 0, 0).left(200);
        return Failure{Failure::Kind::failed,
                       QStringLiteral("%1 %2 exited with %3: %4")
                           .arg(m_program, arguments.join(u' '))
                           .arg(process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1)
                           .arg(firstError)};
    }
    return QString::fromUtf8(output);
}

QList<TranslationEngine::Pair> ApertiumEngine::parseModes(const QString &listing)
{
    static const QRegularExpression mode(
        QStringLiteral("^([a-z]{2,3}(?:_[A-Za-z0-9]+)?)-([a-z]{2,3}(?:_[A-Za-z0-9]+)?)$"));
    QList<Pair> pairs;
    const QStringList lines = listing.split(u'\n');
    for (const QString &line : lines) {
        const QString name = line.trimmed();
        const QRegularExpressionMatch match = mode.match(name);
        if (!match.hasMatch())
            continue;
        const QString source = tagForModeLanguage(match.captured(1));
        const QString target = tagForModeLanguage(match.captured(2));
        if (!source.isEmpty() && !target.isEmpty())
            pairs.append({source, target, name});
    }
    return pairs;
}

QString ApertiumEngine::tagForModeLanguage(const QString &side)
{
    const QString code = side.section(u'_', 0, 0);
    const QString variant = side.section(u'_', 1);
    const QLocale::Language language = QLocale::codeToLanguage(code);
    if (language == QLocale::AnyLanguage || language == QLocale::C)
        return {};
    QString tag = QLocale::languageToCode(language, QLocale::ISO639Part1);
    if (tag.isEmpty())
        tag = QLocale::languageToCode(language, QLocale::ISO639Part3);
    static const QRegularExpression region(QStringLiteral("^[A-Z]{2}$"));
    static const QRegularExpression subtag(QStringLiteral("^[A-Za-z0-9]{5,8}$"));
    if (variant.isEmpty())
        return tag;
    if (region.match(variant).hasMatch())
        return tag + u'-' + variant;
    if (subtag.match(variant).hasMatch())
        return tag + u'-' + variant.toLower();
    return {};
}

} // namespace quillo
