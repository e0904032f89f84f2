// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/DefaultsStore.h"
#include "SettingsFile.h"
#include "support/HostileFile.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <csignal>
#include <limits>
#include <sys/resource.h>

using namespace quillo;
using namespace quillo::test;
using namespace Qt::StringLiterals;

namespace {

TEST(DefaultsStore, typedReadsConvertValuesOfTheWrongKind)
{
    struct Case
    {
        const char *name;
        const char *json;
        bool boolean;
        qint64 integer;
        std::optional<QString> string;
        bool array;
    };
    const qint64 max = std::numeric_limits<qint64>::max();
    const Case cases[] = {
        {"true", "true", true, 1, std::nullopt, false},
        {"false", "false", false, 0, std::nullopt, false},
        {"zero", "0", false, 0, u"0"_s, false},
        {"negative", "-3", true, -3, u"-3"_s, false},
        {"fraction", "2.7", true, 2, u"2.7"_s, false},
        {"negative fraction", "-2.7", true, -2, u"-2.7"_s, false},
        {"huge", "1e30", true, max, u"1e+30"_s, false},
        {"beyond double precision", "9007199254740993", true, 9007199254740993LL, u"9007199254740993"_s,
         false},
        {"yes", R"("yes")", true, 0, u"yes"_s, false},
        {"YES", R"("YES")", true, 0, u"YES"_s, false},
        {"no", R"("NO")", false, 0, u"NO"_s, false},
        {"true text", R"("true")", true, 0, u"true"_s, false},
        {"false text", R"("False")", false, 0, u"False"_s, false},
        {"number text", R"("12")", true, 12, u"12"_s, false},
        {"padded number text", R"(" 5 ")", true, 5, u" 5 "_s, false},
        {"zero text", R"("0")", false, 0, u"0"_s, false},
        {"fraction text", R"("3.9")", true, 3, u"3.9"_s, false},
        {"word", R"("abc")", false, 0, u"abc"_s, false},
        {"empty text", R"("")", false, 0, QString(), false},
        {"array", "[1]", false, 0, std::nullopt, true},
        {"object", "{}", false, 0, std::nullopt, false},
        {"null", "null", false, 0, std::nullopt, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SettingsFile file;
        file.write(QByteArray(R"({"k":)") + c.json + "}");
        const DefaultsStore store(file.path());
        EXPECT_TRUE(store.contains(u"k"));
        EXPECT_EQ(store.boolValue(u"k"), c.boolean);
        EXPECT_EQ(store.integerValue(u"k"), c.integer);
        EXPECT_EQ(store.stringValue(u"k"), c.string);
        EXPECT_EQ(store.arrayValue(u"k").has_value(), c.array);
    }
}

TEST(DefaultsStore, absentKeyReadsAsNothing)
{
    SettingsFile file;
    const DefaultsStore store(file.path());
    EXPECT_FALSE(store.contains(u"k"));
    EXPECT_FALSE(store.boolValue(u"k"));
    EXPECT_EQ(store.integerValue(u"k"), 0);
    EXPECT_EQ(store.stringValue(u"k"), std::nullopt);
    EXPECT_EQ(store.arrayValue(u"k"), std::nullopt);
    EXPECT_TRUE(store.jsonValue(u"k").isUndefined());
}

TEST(DefaultsStore, missingFileStartsEmptyAndTheFirstWriteCreatesIt)
{
    SettingsFile file;
    {
        DefaultsStore store(file.path());
        EXPECT_FALSE(QFileInfo::exists(file.badPath()));
        store.setValue(u"a", 1);
        store.setValue(u"b", QJsonArray{1, 2});
        store.remove(u"a");
    }
    EXPECT_EQ(file.object(), (QJsonObject{{u"b"_s, QJsonArray{1, 2}}}));
    const DefaultsStore reread(file.path());
    EXPECT_FALSE(reread.contains(u"a"));
    EXPECT_EQ(reread.arrayValue(u"b"), (QJsonArray{1, 2}));
}

TEST(DefaultsStore, unreadableFileIsMovedAsideBeforeAnyWrite)
{
    struct Case
    {
        const char *name;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"empty", ""},
        {"truncated", R"({"format":"PNG","sounds":tr)"},
        {"array", "[1,2,3]"},
        {"text", R"("settings")"},
        {"binary", QByteArrayLiteral("\x00\xff\xfe garbage")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SettingsFile file;
        file.write(c.bytes);
        DefaultsStore store(file.path());
        EXPECT_FALSE(store.contains(u"format"));
        EXPECT_EQ(SettingsFile::bytes(file.badPath()), c.bytes);
        EXPECT_TRUE(QFileInfo::exists(file.badPath()));
        store.setValue(u"format", u"JPG"_s);
        EXPECT_TRUE(store.flush());
        EXPECT_EQ(file.object(), (QJsonObject{{u"format"_s, u"JPG"_s}}));
        EXPECT_EQ(SettingsFile::bytes(file.badPath()), c.bytes);
    }
}

// What is not a plain, bounded file is never waited on nor read without end: it is set aside as a file
// that does not parse is (the entry itself, not what a link points to), the defaults are used, and the
// next write makes a plain file in its place.
TEST(DefaultsStore, anEntryThatIsNoPlainBoundedFileIsSetAsideUnread)
{
    for (const HostileFile::Kind kind : HostileFile::all) {
        SCOPED_TRACE(HostileFile::name(kind));
        SettingsFile file;
        file.write(QByteArray());
        QFile::remove(file.path());
        const HostileFile hostile(kind, file.path(), R"({"format":"JPG"})", DefaultsStore::maxFileBytes + 1);
        {
            DefaultsStore store(file.path());
            EXPECT_FALSE(hostile.waitedOn());
            EXPECT_FALSE(store.contains(u"format"));
            store.setValue(u"sounds", false);
            EXPECT_TRUE(store.flush());
        }
        EXPECT_EQ(file.object(), (QJsonObject{{u"sounds"_s, false}}));
        EXPECT_TRUE(QFileInfo(file.path()).isFile() && !QFileInfo(file.path()).isSymLink());
        const QFileInfo aside(file.badPath());
        switch (kind) {
        case HostileFile::Kind::fifo:
            EXPECT_TRUE(aside.exists() && !aside.isFile() && !aside.isDir());
            break;
        case HostileFile::Kind::linkToZero:
            EXPECT_EQ(aside.symLinkTarget(), u"/dev/zero"_s);
            break;
        case HostileFile::Kind::oversize:
            EXPECT_EQ(aside.size(), DefaultsStore::maxFileBytes + 1);
            break;
        case HostileFile::Kind::missing:
            EXPECT_FALSE(aside.exists() || aside.isSymLink());
            break;
        }
    }
}

TEST(DefaultsStore, aLinkIsNotReadThroughEvenToGoodSettings)
{
    SettingsFile file;
    file.write(QJsonObject{{u"format"_s, u"JPG"_s}});
    const QString elsewhere = file.path() + u".elsewhere"_s;
    ASSERT_TRUE(QFile::rename(file.path(), elsewhere));
    ASSERT_TRUE(QFile::link(elsewhere, file.path()));
    {
        DefaultsStore store(file.path());
        EXPECT_FALSE(store.contains(u"format"));
        store.setValue(u"sounds", false);
        EXPECT_TRUE(store.flush());
    }
    EXPECT_EQ(QFileInfo(file.badPath()).symLinkTarget(), elsewhere);
    EXPECT_EQ(QJsonDocument::fromJson(SettingsFile::bytes(elsewhere)).object(),
              (QJsonObject{{u"format"_s, u"JPG"_s}}))
        << "what the link pointed to is untouched";
}

// A file just under the bound still loads.
TEST(DefaultsStore, aLargeFileWithinTheBoundLoads)
{
    SettingsFile file;
    QByteArray json = R"({"format":"JPG"})";
    file.write(json + QByteArray(DefaultsStore::maxFileBytes - json.size(), ' '));
    const DefaultsStore store(file.path());
    EXPECT_EQ(store.stringValue(u"format"), u"JPG"_s);
}

TEST(DefaultsStore, earlierBadFileIsKept)
{
    SettingsFile file;
    file.write(QByteArray("first"));
    {
        DefaultsStore store(file.path());
    }
    file.write(QByteArray("second"));
    {
        DefaultsStore store(file.path());
    }
    EXPECT_EQ(SettingsFile::bytes(file.badPath()), "first");
    EXPECT_EQ(SettingsFile::bytes(file.badPath() + u".2"_s), "second");
}

TEST(DefaultsStore, badFileThatCannotBeMovedIsNeverWrittenOver)
{
    SettingsFile file;
    file.write(QByteArray("x"));
    // Every name it could be moved to is taken.
    QFile(file.path()).copy(file.badPath());
    for (int n = 2; n <= 100; ++n)
        QFile(file.path()).copy(file.badPath() + u'.' + QString::number(n));
    file.write(QByteArray("{broken"));
    DefaultsStore store(file.path());
    store.setValue(u"k", true);
    EXPECT_FALSE(store.flush());
    EXPECT_TRUE(store.hasPendingChanges());
    EXPECT_TRUE(store.boolValue(u"k"));
    EXPECT_EQ(SettingsFile::bytes(file.path()), "{broken");
}

TEST(DefaultsStore, pathThatCannotBeReadIsLeftAlone)
{
    SettingsFile file;
    QDir().mkpath(file.path());
    DefaultsStore store(file.path());
    store.setValue(u"k", 1);
    EXPECT_FALSE(store.flush());
    EXPECT_EQ(store.integerValue(u"k"), 1);
    EXPECT_TRUE(QFileInfo(file.path()).isDir());
    EXPECT_FALSE(QFileInfo::exists(file.badPath()));
}

// A full disk, simulated with a file-size limit (permission tricks do not stop root).
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        m_savedHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_saved;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_savedHandler);
    }

private:
    rlimit m_saved{};
    void (*m_savedHandler)(int) = nullptr;
};

TEST(DefaultsStore, failedWriteLeavesTheFileAsItWasAndSaysSo)
{
    SettingsFile file;
    QJsonObject original;
    for (int i = 0; i < 50; ++i)
        original.insert(u"key%1"_s.arg(i), u"a value long enough to pass the limit"_s);
    file.write(original);
    const QByteArray before = SettingsFile::bytes(file.path());

    DefaultsStore store(file.path());
    testing::internal::CaptureStderr();
    bool savedUnderTheLimit = true;
    {
        FileSizeLimit limit(256);
        store.setValue(u"format", u"JPG"_s);
        savedUnderTheLimit = store.flush();
    }
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(savedUnderTheLimit);
    EXPECT_EQ(SettingsFile::bytes(file.path()), before);
    EXPECT_NE(log.find("Quillo"), std::string::npos) << log;
    // The value stays in memory and pending, and the write after the next change saves it.
    EXPECT_EQ(store.stringValue(u"format"), u"JPG"_s);
    EXPECT_TRUE(store.hasPendingChanges());
    QSignalSpy written(&store, &DefaultsStore::written);
    store.setValue(u"sounds", false);
    ASSERT_TRUE(written.wait());
    EXPECT_FALSE(store.hasPendingChanges());
    EXPECT_EQ(file.object().value(u"format"), QJsonValue(u"JPG"_s));
    EXPECT_EQ(file.object().value(u"sounds"), QJsonValue(false));
    EXPECT_EQ(QDir(QFileInfo(file.path()).path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

// Many changes in a row make one write, after the delay; reads see them before it.
TEST(DefaultsStore, changesInARowMakeOneWrite)
{
    SettingsFile file;
    file.write(QJsonObject{{u"kept"_s, 1}, {u"gone"_s, 2}});
    DefaultsStore store(file.path());
    QSignalSpy written(&store, &DefaultsStore::written);
    QJsonObject expected{{u"kept"_s, 1}};
    for (int i = 0; i < 200; ++i) {
        store.setValue(u"key%1"_s.arg(i % 20), i);
        expected.insert(u"key%1"_s.arg(i % 20), i);
    }
    store.remove(u"gone");
    EXPECT_EQ(store.integerValue(u"key19"), 199);
    EXPECT_FALSE(store.contains(u"gone"));
    EXPECT_TRUE(file.object().contains(u"gone")) << "written at once instead of behind";

    ASSERT_TRUE(written.wait());
    EXPECT_EQ(written.count(), 1);
    EXPECT_FALSE(store.hasPendingChanges());
    EXPECT_EQ(file.object(), expected);

    // The next change starts the next write.
    store.setValue(u"kept", 3);
    ASSERT_TRUE(written.wait());
    EXPECT_EQ(written.count(), 2);
    EXPECT_EQ(file.object().value(u"kept"), QJsonValue(3));
}

// What is pending when the store goes away is written, and nothing is written when nothing changed.
TEST(DefaultsStore, destructionWritesWhatIsPending)
{
    SettingsFile file;
    {
        DefaultsStore store(file.path());
    }
    EXPECT_FALSE(QFileInfo::exists(file.path()));
    {
        DefaultsStore store(file.path());
        store.setValue(u"format", u"JPG"_s);
        store.setValue(u"sounds", false);
    }
    EXPECT_EQ(file.object(), (QJsonObject{{u"format"_s, u"JPG"_s}, {u"sounds"_s, false}}));
}

} // namespace
