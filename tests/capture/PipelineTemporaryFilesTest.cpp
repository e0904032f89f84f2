// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "capture/PipelineTemporaryFiles.h"
#include "core/CaptureResult.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace quillo;

namespace {

class PipelineTemporaryFilesTest : public ::testing::Test
{
protected:
    PipelineTemporaryFiles files(int maxCount = 20)
    {
        return PipelineTemporaryFiles([this] { return m_now; }, {3600, maxCount});
    }

    // A real file named name, written "now".
    QString write(PipelineTemporaryFiles &files, const QString &name,
                  const std::shared_ptr<CaptureResult> &result = nullptr)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        files.add(path, result);
        return path;
    }

    QStringList present() const { return QDir(m_dir.path()).entryList(QDir::Files, QDir::Name); }

    QTemporaryDir m_dir;
    QDateTime m_now = QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);
};

std::shared_ptr<CaptureResult> standingOn(const QString &path)
{
    CaptureResult::Fields fields;
    fields.fileURL = QUrl::fromLocalFile(path);
    return CaptureResult::create(QImage(4, 4, QImage::Format_ARGB32), 1, CaptureResult::Kind::area, fields);
}

TEST_F(PipelineTemporaryFilesTest, anOldFileGoesUnlessSomethingStillUsesIt)
{
    struct Case
    {
        const char *name;
        qint64 ageSeconds;
        bool offeredByClipboard;
        bool resultAlive;
        bool resultSavedElsewhere; // the live result now stands on its export file
        bool removed;
    };
    const Case cases[] = {
        {"younger than an hour", 3599, false, false, false, false},
        {"just an hour", 3600, false, false, false, false},
        {"older than an hour", 3601, false, false, false, true},
        {"old but offered by the clipboard", 7200, true, false, false, false},
        {"old but a live capture stands on it", 7200, false, true, false, false},
        {"old, its capture alive but saved elsewhere", 7200, false, true, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PipelineTemporaryFiles keeper = files();
        const QString path = m_dir.filePath(QStringLiteral("shot.png"));
        std::shared_ptr<CaptureResult> result = c.resultAlive ? standingOn(path) : nullptr;
        write(keeper, QStringLiteral("shot.png"), result ? result : standingOn(path));
        if (c.resultSavedElsewhere)
            result->setFileURL(QUrl::fromLocalFile(QStringLiteral("/elsewhere/shot.png")));
        const QDateTime written = m_now;
        m_now = written.addSecs(c.ageSeconds);

        const QStringList removed = keeper.prune(c.offeredByClipboard ? std::optional(path) : std::nullopt);

        EXPECT_EQ(removed, c.removed ? QStringList{path} : QStringList());
        EXPECT_EQ(QFile::exists(path), !c.removed);
        EXPECT_EQ(keeper.isEmpty(), c.removed);
        m_now = written;
        QFile::remove(path);
    }
}

// Beyond the newest ones the oldest go first, but never one in use; a kept one does not make room
// for another.
TEST_F(PipelineTemporaryFilesTest, onlyTheNewestFilesStayAndThoseInUse)
{
    PipelineTemporaryFiles keeper = files(3);
    const QString first = m_dir.filePath(QStringLiteral("1.png"));
    const auto live = standingOn(first);
    write(keeper, QStringLiteral("1.png"), live);
    const QString offered = write(keeper, QStringLiteral("2.png"));
    for (const char *name : {"3.png", "4.png", "5.png", "6.png"}) {
        m_now = m_now.addSecs(1);
        write(keeper, QString::fromLatin1(name));
    }

    const QStringList removed = keeper.prune(offered);

    EXPECT_EQ(removed, (QStringList{m_dir.filePath(QStringLiteral("3.png"))}));
    EXPECT_EQ(present(), (QStringList{"1.png", "2.png", "4.png", "5.png", "6.png"}));
    EXPECT_EQ(keeper.prune(offered), QStringList()) << "a second prune finds nothing new";
}

TEST_F(PipelineTemporaryFilesTest, aFileRemovedByOthersIsForgotten)
{
    PipelineTemporaryFiles keeper = files();
    const QString path = write(keeper, QStringLiteral("gone.png"));
    QFile::remove(path);
    m_now = m_now.addSecs(3601);
    EXPECT_EQ(keeper.prune(std::nullopt), QStringList{path});
    EXPECT_TRUE(keeper.isEmpty());
}

} // namespace
