// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/HistoryService.h"
#include "core/UnavailableNotice.h"

namespace quillo {

// The capture history is not part of this build: never available, and each request is noted once in the log.
class UnavailableHistoryService final : public HistoryService
{
    Q_OBJECT

public:
    using HistoryService::HistoryService;

    bool isAvailable() const override { return false; }
    void showHistory() override;
    bool canShowHistory() const override { return false; }
    qint64 retentionInterval() const override { return 0; }
    void add(std::shared_ptr<CaptureResult>) override {}
    std::optional<QUuid> addRecording(const QUrl &, const std::optional<QImage> &, bool, double) override
    {
        return std::nullopt;
    }
    void setFileURL(const QUuid &, const QUrl &) override {}
    void setPinned(const QUuid &, bool) override {}
    QList<QUuid> pinnedItems() const override { return {}; }
    // Nothing is kept, so there is no item to update.
    void replaceImage(const QUuid &, const QImage &, const std::optional<QUrl> &) override {}
    void setLink(const QUuid &, const QUrl &) override {}

private:
    UnavailableNotice m_notice{"the capture history"};
};

} // namespace quillo
