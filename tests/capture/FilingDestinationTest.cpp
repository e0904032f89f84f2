// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "capture/FilingDestination.h"
#include "core/CaptureResult.h"

#include <gtest/gtest.h>

using namespace quillo;

namespace {

using Field = FilingRule::Field;
using Kind = CaptureResult::Kind;

FilingRule rule(Field field, const QString &contains, const QString &folder, bool enabled = true)
{
    FilingRule r;
    r.field = field;
    r.contains = contains;
    r.folder = folder;
    r.enabled = enabled;
    return r;
}

struct Subject
{
    std::optional<QString> appName;
    std::optional<QString> title;
    Kind kind;
    bool recording;
};

QString destination(const Subject &subject, const QList<FilingRule> &rules, bool byApp, bool byMonth)
{
    CaptureResult::Fields fields;
    fields.appName = subject.appName;
    fields.windowTitle = subject.title;
    fields.createdAt = QDateTime(QDate(2025, 3, 14), QTime(12, 0));
    if (subject.recording)
        fields.videoURL = QUrl::fromLocalFile(QStringLiteral("/tmp/r.mp4"));
    const auto result = CaptureResult::create(QImage(4, 4, QImage::Format_RGB32), 1, subject.kind, fields);
    return filingDestination(
        *result, FilingSettings{rules, QStringLiteral("/export"), byApp, byMonth, QStringLiteral("/home/u")});
}

const Subject firefoxArea{QStringLiteral("Firefox"), std::nullopt, Kind::area, false};

TEST(FilingDestinationTest, firstUsableMatchingRuleDecides)
{
    struct Case
    {
        const char *name;
        QList<FilingRule> rules;
        Subject subject;
        QString expected;
    };
    const QList<Case> cases = {
        {"no rules", {}, firefoxArea, "/export"},
        {"first of two matching rules wins",
         {rule(Field::app, "fire", "/a"), rule(Field::app, "fox", "/b")},
         firefoxArea,
         "/a"},
        {"case is ignored", {rule(Field::app, "FIREFOX", "/a")}, firefoxArea, "/a"},
        {"disabled, empty text and empty folder are never used",
         {rule(Field::app, "fire", "/a", false), rule(Field::app, "", "/b"), rule(Field::app, "fire", "")},
         firefoxArea,
         "/export"},
        {"title rule never matches without a title", {rule(Field::title, "e", "/a")}, firefoxArea, "/export"},
        {"app rule never matches without an app",
         {rule(Field::app, "e", "/a")},
         {std::nullopt, std::nullopt, Kind::area, false},
         "/export"},
        {"title rule",
         {rule(Field::title, "invoice", "/a")},
         {std::nullopt, QStringLiteral("Invoice 42"), Kind::window, false},
         "/a"},
        {"kind rule on part of the word",
         {rule(Field::kind, "full", "/a")},
         {std::nullopt, std::nullopt, Kind::fullscreen, false},
         "/a"},
        {"a recording is a recording whatever its kind",
         {rule(Field::kind, "area", "/a"), rule(Field::kind, "record", "/b")},
         {std::nullopt, std::nullopt, Kind::area, true},
         "/b"},
        {"tilde is the home folder", {rule(Field::app, "fire", "~/Shots")}, firefoxArea, "/home/u/Shots"},
        {"a relative folder is never used",
         {rule(Field::app, "fire", "Shots"), rule(Field::app, "fire", "/b")},
         firefoxArea,
         "/b"},
        // Qt reads a leading ":" as one of its resource paths, which the file system sees as relative.
        {"a folder that Qt calls a resource is never used",
         {rule(Field::app, "fire", ":"), rule(Field::app, "fire", ":/Shots"), rule(Field::app, "fire", "/b")},
         firefoxArea,
         "/b"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(destination(c.subject, c.rules, false, false), c.expected);
    }
}

TEST(FilingDestinationTest, exportFolderGetsCleanApplicationAndMonthFolders)
{
    struct Case
    {
        const char *name;
        std::optional<QString> appName;
        bool byApp;
        bool byMonth;
        QString expected;
    };
    const QList<Case> cases = {
        {"neither", QStringLiteral("Firefox"), false, false, "/export"},
        {"app then month", QStringLiteral("Firefox"), true, true, "/export/Firefox/2025-03"},
        {"month only", QStringLiteral("Firefox"), false, true, "/export/2025-03"},
        {"slash in the app name", QStringLiteral("AC/DC"), true, false, "/export/AC-DC"},
        {"no app name", std::nullopt, true, false, "/export/Other"},
        {"only spaces", QStringLiteral("  \t "), true, false, "/export/Other"},
        {"dots cannot climb out", QStringLiteral(".."), true, false, "/export/Other"},
        // Dots that only stand alone once a control character is dropped and the spaces trimmed.
        {"dots behind a control character", QStringLiteral(".. \x01"), true, false, "/export/Other"},
        {"one dot behind a control character", QStringLiteral("\x7f .\t"), true, false, "/export/Other"},
        {"dots between control characters", QStringLiteral("\x01..\x02 "), true, true,
         "/export/Other/2025-03"},
        {"control characters dropped", QStringLiteral("Bad\nApp\x01"), true, false, "/export/BadApp"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(destination({c.appName, std::nullopt, Kind::area, false}, {}, c.byApp, c.byMonth),
                  c.expected);
    }
    // A matched rule ignores both settings.
    EXPECT_EQ(destination(firefoxArea, {rule(Field::app, "fire", "/a")}, true, true), "/a");
}

} // namespace
