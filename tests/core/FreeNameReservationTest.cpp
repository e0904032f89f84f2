// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/FreeNameReservation.h"
#include "FileTestHelpers.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <thread>
#include <vector>

using namespace quillo;
using namespace quillo::test;

namespace {

constexpr int threadsPerProcess = 4;
constexpr int reservationsPerThread = 25;
constexpr int childProcesses = 2;
const char *const raceFolderVariable = "QUILLO_RESERVE_RACE_FOLDER";
const QString raceFileName = QStringLiteral("Shot.png");

class FreeNameReservationTest : public ::testing::Test
{
protected:
    QString path(const QString &name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
};

TEST_F(FreeNameReservationTest, TakesFirstFreeNumberedName)
{
    struct Case
    {
        const char *name;
        QString fileName;
        QStringList files;
        QStringList folders;
        QStringList danglingLinks;
        QString expected;
    };
    const Case cases[] = {
        {"free name", QStringLiteral("Shot.png"), {}, {}, {}, QStringLiteral("Shot.png")},
        {"file taken",
         QStringLiteral("Shot.png"),
         {QStringLiteral("Shot.png")},
         {},
         {},
         QStringLiteral("Shot 2.png")},
        {"two taken",
         QStringLiteral("Shot.png"),
         {QStringLiteral("Shot.png"), QStringLiteral("Shot 2.png")},
         {},
         {},
         QStringLiteral("Shot 3.png")},
        {"first free number, below a taken one",
         QStringLiteral("Shot.png"),
         {QStringLiteral("Shot.png"), QStringLiteral("Shot 3.png")},
         {},
         {},
         QStringLiteral("Shot 2.png")},
        {"folder of that name",
         QStringLiteral("Shot.png"),
         {},
         {QStringLiteral("Shot.png")},
         {},
         QStringLiteral("Shot 2.png")},
        {"dangling link of that name",
         QStringLiteral("Shot.png"),
         {},
         {},
         {QStringLiteral("Shot.png")},
         QStringLiteral("Shot 2.png")},
        {"no extension",
         QStringLiteral("README"),
         {QStringLiteral("README")},
         {},
         {},
         QStringLiteral("README 2")},
        {"only the last extension",
         QStringLiteral("clip.tar.gz"),
         {QStringLiteral("clip.tar.gz")},
         {},
         {},
         QStringLiteral("clip.tar 2.gz")},
        {"name that is only an extension",
         QStringLiteral(".png"),
         {QStringLiteral(".png")},
         {},
         {},
         QStringLiteral(" 2.png")},
        {"other extension is another name",
         QStringLiteral("Shot.png"),
         {QStringLiteral("Shot.jpg")},
         {},
         {},
         QStringLiteral("Shot.png")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        for (const QString &file : c.files)
            ASSERT_TRUE(putFile(dir.filePath(file), "old"));
        for (const QString &folder : c.folders)
            ASSERT_TRUE(QDir(dir.path()).mkdir(folder));
        for (const QString &link : c.danglingLinks)
            ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("nowhere")), dir.filePath(link)));

        const Result<QString> reserved = FreeNameReservation::reserve(dir.path(), c.fileName);
        ASSERT_TRUE(reserved) << reserved.error().detail.toStdString();
        EXPECT_EQ(*reserved, dir.filePath(c.expected));
        EXPECT_TRUE(QFileInfo(*reserved).isFile());
        EXPECT_EQ(QFileInfo(*reserved).size(), 0);
        for (const QString &file : c.files)
            EXPECT_EQ(contents(dir.filePath(file)), QByteArrayLiteral("old"));
    }
}

TEST_F(FreeNameReservationTest, RefusesMissingFolderAndNamesThatAreNotOneComponent)
{
    struct Case
    {
        const char *name;
        QString folder;
        QString fileName;
        Error::Kind kind;
    };
    const Case cases[] = {
        {"missing folder", path(QStringLiteral("missing")), QStringLiteral("Shot.png"),
         Error::Kind::notFound},
        {"folder is a file", path(QStringLiteral("file")), QStringLiteral("Shot.png"), Error::Kind::notFound},
        {"empty name", m_dir.path(), QString(), Error::Kind::invalid},
        {"slash in name", m_dir.path(), QStringLiteral("../Shot.png"), Error::Kind::invalid},
        {"dot dot", m_dir.path(), QStringLiteral(".."), Error::Kind::invalid},
    };
    ASSERT_TRUE(putFile(path(QStringLiteral("file")), "x"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Result<QString> reserved = FreeNameReservation::reserve(c.folder, c.fileName);
        ASSERT_FALSE(reserved);
        EXPECT_EQ(reserved.error().kind, c.kind);
        EXPECT_FALSE(reserved.error().userText.isEmpty());
    }
    EXPECT_EQ(entries(m_dir.path()), QStringList{QStringLiteral("file")});
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(m_dir.path()).dir().filePath(QStringLiteral("Shot.png"))));
}

// Runs reservationsPerThread reservations on each of threadsPerProcess threads at once; answers every path.
QStringList reserveConcurrently(const QString &folder)
{
    std::mutex mutex;
    QStringList reserved;
    std::vector<std::thread> threads;
    for (int t = 0; t < threadsPerProcess; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < reservationsPerThread; ++i) {
                const Result<QString> path = FreeNameReservation::reserve(folder, raceFileName);
                const std::lock_guard lock(mutex);
                reserved.append(path.valueOr(QStringLiteral("<failed>")));
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    return reserved;
}

// The names a race of `count` reservations must produce: each exactly once, with no gaps.
QSet<QString> expectedNames(const QString &folder, int count)
{
    QSet<QString> names;
    for (int n = 1; n <= count; ++n)
        names.insert(QDir(folder).filePath(FreeNameReservation::numberedName(raceFileName, n)));
    return names;
}

TEST_F(FreeNameReservationTest, RacingThreadsGetDistinctNames)
{
    const QStringList reserved = reserveConcurrently(m_dir.path());
    const int count = threadsPerProcess * reservationsPerThread;
    EXPECT_EQ(reserved.size(), count);
    EXPECT_EQ(QSet<QString>(reserved.begin(), reserved.end()), expectedNames(m_dir.path(), count));
}

// Helper half of the two-process race below: this program started again with the race folder in its
// environment. Skipped in a normal run.
TEST(FreeNameReservationRaceChild, ReserveWhenStarted)
{
    const QString base = qEnvironmentVariable(raceFolderVariable);
    if (base.isEmpty())
        GTEST_SKIP() << "only runs as the child of RacingProcessesGetDistinctNames";
    ASSERT_TRUE(
        putFile(base + QStringLiteral("/ready-") + QString::number(QCoreApplication::applicationPid()), ""));
    while (!QFileInfo::exists(base + QStringLiteral("/go")))
        QThread::usleep(500);
    QTextStream out(stdout);
    for (const QString &path : reserveConcurrently(base + QStringLiteral("/race")))
        out << "RESERVED:" << path << '\n';
}

TEST_F(FreeNameReservationTest, RacingProcessesGetDistinctNames)
{
    const QString race = path(QStringLiteral("race"));
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("race")));

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(raceFolderVariable), m_dir.path());
    std::vector<std::unique_ptr<QProcess>> children;
    for (int i = 0; i < childProcesses; ++i) {
        auto child = std::make_unique<QProcess>();
        child->setProcessEnvironment(environment);
        child->start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("--gtest_filter=FreeNameReservationRaceChild.*")});
        ASSERT_TRUE(child->waitForStarted());
        children.push_back(std::move(child));
    }
    // Everyone starts reserving at the same moment, so the processes really overlap.
    QElapsedTimer waited;
    waited.start();
    while (QDir(m_dir.path()).entryList({QStringLiteral("ready-*")}, QDir::Files).size() < childProcesses &&
           waited.elapsed() < 30000)
        QThread::msleep(5);
    ASSERT_TRUE(putFile(path(QStringLiteral("go")), ""));

    QStringList reserved = reserveConcurrently(race);
    for (const auto &child : children) {
        ASSERT_TRUE(child->waitForFinished(60000));
        EXPECT_EQ(child->exitCode(), 0);
        const QStringList lines =
            QString::fromLocal8Bit(child->readAllStandardOutput()).split(QLatin1Char('\n'));
        for (const QString &line : lines) {
            if (line.startsWith(QLatin1String("RESERVED:")))
                reserved.append(line.mid(9));
        }
    }
    const int count = (childProcesses + 1) * threadsPerProcess * reservationsPerThread;
    EXPECT_EQ(reserved.size(), count);
    EXPECT_EQ(QSet<QString>(reserved.begin(), reserved.end()), expectedNames(race, count));
    EXPECT_EQ(entries(race).size(), count);
}

} // namespace
