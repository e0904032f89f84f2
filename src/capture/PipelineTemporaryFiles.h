// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace quillo {

class CaptureResult;

// The temporary files the pipeline wrote for copies and drags. They live in a RAM-backed runtime folder,
// so they must not pile up until quit; but a program may still read one after the copy or drag that
// handed it out, so each is kept a while after nothing of ours uses it. Main thread only.
class PipelineTemporaryFiles
{
public:
    using Clock = std::function<QDateTime()>;

    struct Limits
    {
        qint64 maxAgeSeconds = 3600;
        int maxCount = 20;
    };

    // The wall clock and the default limits.
    PipelineTemporaryFiles();
    PipelineTemporaryFiles(Clock clock, Limits limits);

    // A file just written for result.
    void add(const QString &path, const std::shared_ptr<CaptureResult> &result);

    // Removes the files older than maxAge and those beyond the newest maxCount, except the one the
    // clipboard offers and any a live result still stands for (its fileURL). Answers the removed paths.
    QStringList prune(const std::optional<QString> &clipboardFile);
    QStringList prune(const QStringList &clipboardFiles);

    bool isEmpty() const { return m_files.empty(); }

private:
    struct File
    {
        QString path;
        QDateTime writtenAt;
        std::weak_ptr<CaptureResult> result;
    };

    bool isInUse(const File &file, const QStringList &clipboardFiles) const;

    Clock m_clock;
    Limits m_limits;
    std::vector<File> m_files; // oldest first
};

} // namespace quillo
