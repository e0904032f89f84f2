// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/ApertiumEngine.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace quillo;
using Pair = TranslationEngine::Pair;
using FailureKind = TranslationEngine::Failure::Kind;

namespace {

const Pair engSpa{QStringLiteral("en"), QStringLiteral("es"), QStringLiteral("eng-spa")};

// A stand-in program for the failure cases: a script with the given body.
QString script(const QTemporaryDir &dir, const QString &name, const QByteArray &body)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\n" + body + "\n");
    file.close();
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return path;
}

std::optional<FailureKind> failureOf(const TranslationEngine::Output &output)
{
    if (const auto *failure = std::get_if<TranslationEngine::Failure>(&output))
        return failure->kind;
    return std::nullopt;
}

} // namespace

TEST(ApertiumEngineTest, ReadsPairsFromTheModeList)
{
    const QList<Pair> pairs = ApertiumEngine::parseModes(
        QStringLiteral("  eng-spa\n  spa-eng\n  spa-eng_US\n  cat-spa_valencia\n  eng-spa-tagger\n  "
                       "xyz-abc\n\n  junk line\n"));
    EXPECT_EQ(pairs,
              (QList<Pair>{engSpa,
                           {QStringLiteral("es"), QStringLiteral("en"), QStringLiteral("spa-eng")},
                           {QStringLiteral("es"), QStringLiteral("en-US"), QStringLiteral("spa-eng_US")},
                           {QStringLiteral("ca"), QStringLiteral("es-valencia"),
                            QStringLiteral("cat-spa_valencia")}}));
}

TEST(ApertiumEngineTest, TranslatesEnglishToSpanishWithTheInstalledPair)
{
    ApertiumEngine engine;
    ASSERT_TRUE(engine.installedPairs().contains(engSpa)) << "apertium-eng-spa is not installed";
    const TranslationEngine::Output output =
        engine.translate(QStringLiteral("The house is red."), engSpa, [] { return false; });
    ASSERT_TRUE(std::holds_alternative<QString>(output));
    EXPECT_EQ(std::get<QString>(output), QStringLiteral("La casa es roja."));
}

TEST(ApertiumEngineTest, FailuresNeverAnswerPartOfTheText)
{
    QTemporaryDir dir;
    struct Case
    {
        const char *name;
        QString program;
        std::function<bool()> stop;
        FailureKind kind;
    };
    const QList<Case> cases = {
        {"missing program", dir.filePath(QStringLiteral("absent")), [] { return false; },
         FailureKind::missing},
        {"error after part of the output", script(dir, QStringLiteral("fails"), "printf 'La casa'; exit 3"),
         [] { return false; }, FailureKind::failed},
        {"killed by a signal", script(dir, QStringLiteral("killed"), "printf 'La'; kill -9 $$"),
         [] { return false; }, FailureKind::failed},
        {"hangs past the limit after part of the output",
         script(dir, QStringLiteral("hangs"), "printf 'La casa'; sleep 60"), [] { return false; },
         FailureKind::timedOut},
        {"stopped by the caller", script(dir, QStringLiteral("stopped"), "sleep 60"), [] { return true; },
         FailureKind::stopped},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ApertiumEngine engine(c.program, std::chrono::milliseconds(300));
        EXPECT_EQ(failureOf(engine.translate(QStringLiteral("The house"), engSpa, c.stop)), c.kind);
        EXPECT_TRUE(engine.installedPairs().isEmpty());
    }
}

TEST(ApertiumEngineTest, StoppingEndsTheWholePipeline)
{
    // Apertium's stages are children of its script; the stand-in leaves one behind the same way.
    QTemporaryDir dir;
    const QString pidFile = dir.filePath(QStringLiteral("stage.pid"));
    const QString program = script(dir, QStringLiteral("pipeline"),
                                   QStringLiteral("sleep 60 & echo $! > '%1'; wait").arg(pidFile).toUtf8());
    ApertiumEngine engine(program, std::chrono::milliseconds(300));
    EXPECT_EQ(failureOf(engine.translate(QStringLiteral("x"), engSpa, [] { return false; })),
              FailureKind::timedOut);
    QFile file(pidFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray stage = file.readAll().trimmed();
    ASSERT_FALSE(stage.isEmpty());
    // Gone, or a zombie waiting for its reaper: either way it no longer runs.
    const auto running = [&] {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(QString::fromLatin1(stage)));
        if (!stat.open(QIODevice::ReadOnly))
            return false;
        const QByteArray fields = stat.readAll();
        return fields.mid(fields.lastIndexOf(')') + 2, 1) != "Z";
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return !running(); }, 5000));
}

TEST(ApertiumEngineTest, OutputPastTheLimitFailsAndIsNotKept)
{
    QTemporaryDir dir;
    constexpr qint64 limit = 1 << 20;
    const struct
    {
        const char *name;
        QByteArray body;
        std::optional<FailureKind> kind; // none: answered whole
    } cases[] = {
        {"endless output", "yes 'La casa es roja.'", FailureKind::failed},
        {"endless errors", "yes 'error' >&2", FailureKind::failed},
        {"a little more than the limit", "head -c 1048600 /dev/zero | tr '\\0' a", FailureKind::failed},
        {"just the limit", "head -c 1048576 /dev/zero | tr '\\0' a", std::nullopt},
    };
    int index = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString program = script(dir, QStringLiteral("flood%1").arg(index++), c.body);
        // A time limit far beyond the test: only the output limit can end the endless ones.
        ApertiumEngine engine(program, std::chrono::minutes(10), limit);
        const TranslationEngine::Output output =
            engine.translate(QStringLiteral("The house"), engSpa, [] { return false; });
        EXPECT_EQ(failureOf(output), c.kind);
        if (!c.kind) {
            EXPECT_EQ(std::get<QString>(output).size(), limit);
        }
    }
}

TEST(ApertiumEngineTest, AnEndlessModeListGivesNoPairs)
{
    QTemporaryDir dir;
    ApertiumEngine engine(script(dir, QStringLiteral("modes"), "yes '  eng-spa'"), std::chrono::minutes(10),
                          1 << 20);
    EXPECT_TRUE(engine.installedPairs().isEmpty());
}
