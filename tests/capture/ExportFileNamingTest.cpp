// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "capture/ExportFileNaming.h"
#include "core/CapturePreferences.h"
#include "core/DefaultsStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace quillo;

namespace {

const QDateTime shotTime(QDate(2025, 1, 31), QTime(14, 5, 9));

bool touch(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly);
}

} // namespace

TEST(ExportFileNaming, PatternsAndTokens)
{
    struct Case
    {
        const char *name;
        QString pattern;
        std::optional<QString> app;
        bool retina;
        bool suffixSetting;
        QString expected;
    } cases[] = {
        {"default pattern", "Quillo {date} at {time}", {}, false, false, "Quillo 2025-01-31 at 14.05.09.png"},
        {"empty setting uses the default", "", {}, false, false, "Quillo 2025-01-31 at 14.05.09.png"},
        {"retina with suffix on", "", {}, true, true, "Quillo 2025-01-31 at 14.05.09@2x.png"},
        {"retina with suffix off", "", {}, true, false, "Quillo 2025-01-31 at 14.05.09.png"},
        {"suffix on without retina", "", {}, false, true, "Quillo 2025-01-31 at 14.05.09.png"},
        {"no application name", "{app} {date}", {}, false, false, "Screen 2025-01-31.png"},
        {"application name", "{app} {date}", QString("Safari"), false, false, "Safari 2025-01-31.png"},
        {"given but empty name", "{app}x", QString(""), false, false, "x.png"},
        {"every occurrence", "{date}_{date}", {}, false, false, "2025-01-31_2025-01-31.png"},
        {"slash never makes a folder", "{date}/{time}", {}, false, false, "2025-01-31-14.05.09.png"},
        {"colon becomes a dot", "at 14:00", {}, false, false, "at 14.00.png"},
        {"only spaces", "   ", {}, false, false, ".png"},
        {"only spaces, retina", "   ", {}, true, true, "@2x.png"},
        {"trimmed before suffix", "  {date}  ", {}, true, true, "2025-01-31@2x.png"},
        {"tabs and wide spaces trimmed", QString("\t{date}\u3000"), {}, false, false, "2025-01-31.png"},
        {"line breaks stay", "{date}\n", {}, false, false, "2025-01-31\n.png"},
        {"tokens are case-sensitive", "{Date} {TIME}", {}, false, false, "{Date} {TIME}.png"},
        {"unknown braces stay", "{year} {date}", {}, false, false, "{year} 2025-01-31.png"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(makeFileName(NamingSettings{c.pattern, c.suffixSetting}, shotTime, c.app, c.retina,
                               QStringLiteral("png")),
                  c.expected);
    }
}

TEST(ExportFileNaming, HostileApplicationNamesStayInsideTheFolder)
{
    struct Case
    {
        const char *name;
        QString app;
        QString expected;
    } cases[] = {
        {"parent path", "../../x", "..-..-x 2025-01-31.png"},
        {"slash", "a/b", "a-b 2025-01-31.png"},
        {"dot dot", "..", "Screen 2025-01-31.png"},
        {"single dot", ".", "Screen 2025-01-31.png"},
        {"control characters",
         QString("a\nb\x01"
                 "c\x7f"),
         "abc 2025-01-31.png"},
        {"nul character", QString("a") + QChar(0) + "b", "ab 2025-01-31.png"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(makeFileName(NamingSettings{"{app} {date}", false}, shotTime, c.app, false, "png"),
                  c.expected);
    }
}

TEST(ExportFileNaming, LongNamesFitTheFileSystemWithRoomForNumbering)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const QString &app :
         {QString(1000, QChar('a')), QString(1000, QChar(0x00e9)), QString(600, QChar(0x4e2d))}) {
        SCOPED_TRACE(app.left(1).toStdString());
        const QString name = makeFileName(NamingSettings{QString(300, QChar('p')) + "{app}", true}, shotTime,
                                          app, true, QStringLiteral("png"));
        EXPECT_LE(name.toUtf8().size(), maxFileNameBytes - numberingRoomBytes);
        EXPECT_TRUE(name.endsWith("@2x.png"));
        EXPECT_EQ(QString::fromUtf8(name.toUtf8()), name) << "no character was cut in half";
        // the name and its numbered neighbours can really be created
        for (int i = 0; i < 3; ++i) {
            const auto path = uniqueFileURL(dir.path(), name);
            ASSERT_TRUE(path);
            EXPECT_TRUE(QFileInfo(*path).isFile());
            EXPECT_EQ(QFileInfo(*path).absolutePath(), QDir(dir.path()).absolutePath());
        }
    }
}

TEST(ExportFileNaming, UniqueFileCountsUpPastTakenNames)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString name = QStringLiteral("Quillo 2025-01-31 at 14.05.09.png");

    const auto first = uniqueFileURL(dir.path(), name);
    ASSERT_TRUE(first);
    EXPECT_EQ(QFileInfo(*first).fileName(), name);
    EXPECT_TRUE(QFileInfo::exists(*first)) << "the name is reserved, not just found";

    ASSERT_TRUE(touch(dir.filePath("Quillo 2025-01-31 at 14.05.09 2.png")));
    const auto third = uniqueFileURL(dir.path(), name);
    ASSERT_TRUE(third);
    EXPECT_EQ(QFileInfo(*third).fileName(), "Quillo 2025-01-31 at 14.05.09 3.png");

    // a folder of the candidate's name counts as taken
    ASSERT_TRUE(QDir(dir.path()).mkdir("shot.png"));
    EXPECT_EQ(QFileInfo(*uniqueFileURL(dir.path(), "shot.png")).fileName(), "shot 2.png");
}

TEST(ExportFileNaming, UniqueFileRefusesMissingFoldersAndPathNames)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Case
    {
        const char *name;
        QString folder;
        QString fileName;
        Error::Kind kind;
    } cases[] = {
        {"missing folder", dir.filePath("nowhere"), "a.png", Error::Kind::notFound},
        {"name with a slash", dir.path(), "../a.png", Error::Kind::invalid},
        {"dot dot", dir.path(), "..", Error::Kind::invalid},
        {"empty name", dir.path(), "", Error::Kind::invalid},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Result<QString> reserved = uniqueFileURL(c.folder, c.fileName);
        ASSERT_FALSE(reserved);
        EXPECT_EQ(reserved.error().kind, c.kind);
        EXPECT_FALSE(reserved.error().userText.isEmpty());
    }
    EXPECT_TRUE(QDir(dir.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
}

TEST(ExportFileNaming, ReadsTheSettingsAtEveryCall)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    DefaultsStore store(dir.filePath("settings.json"));
    CapturePreferences preferences(store);
    EXPECT_EQ(makeFileName(preferences, shotTime, {}, true, "jpg"), "Quillo 2025-01-31 at 14.05.09.jpg");
    preferences.setFileNamePattern("{app}-{time}");
    preferences.setRetinaSuffix(true);
    EXPECT_EQ(makeFileName(preferences, shotTime, QString("Files"), true, "jpg"), "Files-14.05.09@2x.jpg");
}

TEST(ExportFileNaming, ExtensionsByFormat)
{
    EXPECT_EQ(fileExtension(FileFormat::png), "png");
    EXPECT_EQ(fileExtension(FileFormat::jpg), "jpg");
    EXPECT_EQ(fileExtension(FileFormat::heic), "heic");
    EXPECT_EQ(fileExtension(FileFormat::tiff), "tiff");
}
