// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/HistoryService.h"
#include "support/FakeService.h"

#include "core/CaptureResult.h"

#include <QImage>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

namespace quillo::test {

class FakeHistoryService final : public FakeService<HistoryService>
{
public:
    using FakeService::FakeService;

    void showHistory() override { note(QStringLiteral("history")); }
    bool canShowHistory() const override { return isAvailable(); }
    qint64 retentionInterval() const override { return retention; }
    void add(std::shared_ptr<CaptureResult> result) override
    {
        added << result;
        fileAtAdd << result->fileURL();
        if (onAdd)
            onAdd(result);
    }
    std::optional<QUuid> addRecording(const QUrl &file, const std::optional<QImage> &, bool, double) override
    {
        if (retention <= 0)
            return std::nullopt;
        recordings << file;
        return QUuid::createUuid();
    }
    void setFileURL(const QUuid &id, const QUrl &file) override { files.append({id, file}); }
    void setLink(const QUuid &id, const QUrl &link) override { links.append({id, link}); }
    void setPinned(const QUuid &id, bool pinned) override
    {
        if (pinned && !pinnedIDs.contains(id))
            pinnedIDs << id;
        else if (!pinned)
            pinnedIDs.removeAll(id);
        note(QStringLiteral("history:pinned:%1").arg(pinned));
    }
    QList<QUuid> pinnedItems() const override { return pinnedIDs; }
    void replaceImage(const QUuid &id, const QImage &image, const std::optional<QUrl> &file) override
    {
        replaced.append({id, image, file});
        note(QStringLiteral("history:replaced"));
    }

    struct Replacement
    {
        QUuid id;
        QImage image;
        std::optional<QUrl> file;
    };
    QList<QUuid> pinnedIDs;
    QList<Replacement> replaced;
    qint64 retention = 0; // history off unless a test switches it on
    QList<std::shared_ptr<CaptureResult>> added;
    QList<std::optional<QUrl>> fileAtAdd; // each added capture's file when it was added
    QList<QPair<QUuid, QUrl>> files;
    QList<QUrl> recordings;
    QList<QPair<QUuid, QUrl>> links;
    // Runs inside each add, after it was recorded.
    std::function<void(const std::shared_ptr<CaptureResult> &)> onAdd;
};

} // namespace quillo::test
