// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The command line, read before the application object: files, one request for the running instance, Qt's
// own options left alone, and usage errors for everything else.
#include "app/CommandLine.h"
#include "shell/SingleInstance.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace quillo;
using Outcome = CommandLine::Outcome;

namespace {

CommandLine parse(const QStringList &arguments, const QByteArray &token = {})
{
    return CommandLine::parse(QStringList{QStringLiteral("quillo")} + arguments, token);
}

TEST(CommandLineTest, EveryRequestWordAndFlag)
{
    for (const QString &word : RemoteCommand::captureWords()) {
        SCOPED_TRACE(word.toStdString());
        for (const QStringList &form : {QStringList{"--capture", word}, QStringList{"--capture=" + word}}) {
            const CommandLine line = parse(form, "tok");
            ASSERT_EQ(line.outcome, Outcome::run);
            EXPECT_EQ(line.command, (RemoteCommand{word, "tok"}));
            EXPECT_TRUE(line.files.isEmpty());
            EXPECT_EQ(SingleInstance::decodeCommand(line.handOverMessage()), line.command);
        }
    }
    const std::pair<const char *, const char *> flags[] = {
        {"--pause-recording", "pause-recording"}, {"--history", "history"}, {"--pin-last", "pin-last"}};
    for (const auto &[flag, word] : flags) {
        const CommandLine line = parse({flag});
        ASSERT_EQ(line.outcome, Outcome::run) << flag;
        EXPECT_EQ(line.command, (RemoteCommand{word, {}})) << flag;
    }
    EXPECT_EQ(RemoteCommand::words().size(), RemoteCommand::captureWords().size() + std::size(flags));
}

TEST(CommandLineTest, UsageErrorsPassNothingOn)
{
    const QStringList rows[] = {
        {"--capture"},
        {"--capture", ""},
        {"--capture="},
        {"--capture", "Area"},
        {"--capture", "history"}, // a flag of its own, not a capture
        {"--capture", "area", "--capture", "area"},
        {"--capture", "area", "--history"},
        {"--history", "--history"},
        {"--capture", "area", "a.png"},
        {"--history=1"},
        {"--frobnicate"},
        {"-capture", "area"},
    };
    for (const QStringList &row : rows) {
        SCOPED_TRACE(row.join(' ').toStdString());
        const CommandLine line = parse(row);
        EXPECT_EQ(line.outcome, Outcome::usageError);
        EXPECT_FALSE(line.error.isEmpty());
        EXPECT_FALSE(line.command.has_value());
    }
    EXPECT_TRUE(CommandLine::usage().contains("--capture allinone|area|fullscreen|"));
}

TEST(CommandLineTest, FilesHelpVersionAndQtsOwnOptions)
{
    CommandLine line = parse({"a.png", "-platform", "offscreen", "--", "--capture"});
    ASSERT_EQ(line.outcome, Outcome::run);
    EXPECT_FALSE(line.command);
    EXPECT_EQ(line.files, (QStringList{QDir::current().absoluteFilePath("a.png"),
                                       QDir::current().absoluteFilePath("--capture")}));
    EXPECT_EQ(parse({"--platform=offscreen", "-reverse"}).outcome, Outcome::run);
    EXPECT_EQ(parse({"--help", "--bogus"}).outcome, Outcome::help);
    EXPECT_EQ(parse({"-h"}).outcome, Outcome::help);
    EXPECT_EQ(parse({"--version"}).outcome, Outcome::version);
    // A token that is not short and printable stays behind; the request goes without it.
    line = parse({"--capture", "area"}, "bad token");
    ASSERT_TRUE(line.command);
    EXPECT_TRUE(line.command->token.isEmpty());
    // Files travel as before.
    EXPECT_EQ(SingleInstance::decode(parse({"/x/b.png"}).handOverMessage()), QStringList{"/x/b.png"});
}

} // namespace
