// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/HistoryService.h"
#include "support/FakeService.h"

#include <QImage>
#include <QUrl>

#include <optional>

namespace quillo::test {

class FakeHistoryService final : public FakeService<HistoryService>
{
public:
    using FakeService::FakeService;

    void showHistory() override { note(QStringLiteral("history")); }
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
};

} // namespace quillo::test
