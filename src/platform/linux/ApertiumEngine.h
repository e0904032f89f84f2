// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/TranslationEngine.h"

#include <QStringList>

#include <chrono>

namespace quillo {

// Translation through Apertium's command-line program: the installed modes are its pairs, and each
// translation runs the program once with the text on its standard input (an argument list, never a shell).
// A run that outlives the time limit, or prints more than the output limit, is killed and fails.
class ApertiumEngine final : public TranslationEngine
{
public:
    static constexpr std::chrono::milliseconds defaultTimeLimit{30000};
    // Bytes of standard output and error together; a screen's text translates to far less.
    static constexpr qint64 defaultOutputLimit = 8 * 1024 * 1024;

    explicit ApertiumEngine(QString program = QStringLiteral("apertium"),
                            std::chrono::milliseconds timeLimit = defaultTimeLimit,
                            qint64 outputLimit = defaultOutputLimit);

    QList<Pair> installedPairs() override;
    Output translate(const QString &text, const Pair &pair,
                     const std::function<bool()> &stopRequested) override;

    // The pairs of the mode list the program prints ("  eng-spa", "  spa-eng_US"); debugging modes and
    // lines that name no pair are skipped.
    static QList<Pair> parseModes(const QString &listing);
    // A BCP 47 tag for one side of a mode ("eng" -> "en", "eng_US" -> "en-US"); empty when unknown.
    static QString tagForModeLanguage(const QString &side);

private:
    Output run(const QStringList &arguments, const QByteArray &input,
               const std::function<bool()> &stopRequested);

    QString m_program;
    std::chrono::milliseconds m_timeLimit;
    qint64 m_outputLimit;
};

} // namespace quillo
