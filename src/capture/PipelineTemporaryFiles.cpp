// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "capture/PipelineTemporaryFiles.h"

#include "core/CaptureResult.h"

#include <QFile>

namespace quillo {

PipelineTemporaryFiles::PipelineTemporaryFiles()
    : PipelineTemporaryFiles(&QDateTime::currentDateTimeUtc, Limits())
{
}

PipelineTemporaryFiles::PipelineTemporaryFiles(Clock clock, Limits limits)
    : m_clock(std::move(clock)), m_limits(limits)
{
}

void PipelineTemporaryFiles::add(const QString &path, const std::shared_ptr<CaptureResult> &result)
{
    m_files.push_back({path, m_clock(), result});
}

QStringList PipelineTemporaryFiles::prune(const std::optional<QString> &clipboardFile)
{
    return prune(clipboardFile ? QStringList{*clipboardFile} : QStringList());
}

QStringList PipelineTemporaryFiles::prune(const QStringList &clipboardFiles)
{
    const QDateTime now = m_clock();
    const std::size_t count = m_files.size();
    const std::size_t kept = std::size_t(std::max(0, m_limits.maxCount));
    QStringList removed;
    std::vector<File> remaining;
    for (std::size_t i = 0; i < count; ++i) {
        File &file = m_files[i];
        const bool tooOld = file.writtenAt.secsTo(now) > m_limits.maxAgeSeconds;
        const bool beyondNewest = count - i > kept;
        if ((tooOld || beyondNewest) && !isInUse(file, clipboardFiles)) {
            // A file removed by someone else is simply forgotten.
            QFile::remove(file.path);
            removed << file.path;
        } else {
            remaining.push_back(std::move(file));
        }
    }
    m_files = std::move(remaining);
    return removed;
}

bool PipelineTemporaryFiles::isInUse(const File &file, const QStringList &clipboardFiles) const
{
    if (clipboardFiles.contains(file.path))
        return true;
    const std::shared_ptr<CaptureResult> result = file.result.lock();
    return result && result->fileURL() == QUrl::fromLocalFile(file.path);
}

} // namespace quillo
