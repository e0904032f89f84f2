// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Service.h"

#include <QList>
#include <QUrl>
#include <QUuid>
#include <QtGlobal>

#include <memory>
#include <optional>

class QImage;

namespace quillo {

class CaptureResult;

// The capture history.
class HistoryService : public Service
{
    Q_OBJECT

public:
    using Service::Service;

    // Opens the history window; also prunes and indexes the history.
    virtual void showHistory() = 0;
    // Whether showHistory has a window to open (the history may keep captures before it has one).
    virtual bool canShowHistory() const = 0;
    // How long items are kept, in seconds; 0 while history is off (then nothing is added).
    virtual qint64 retentionInterval() const = 0;
    // A new capture as a new item under the capture's id.
    virtual void add(std::shared_ptr<CaptureResult> result) = 0;
    // A delivered recording (movie or GIF) as a new item holding a copy of the file; its id, or none while
    // history is off.
    virtual std::optional<QUuid> addRecording(const QUrl &file, const std::optional<QImage> &thumbnail,
                                              bool isGIF, double durationSeconds) = 0;
    // The file an item was saved to; an unknown id changes nothing.
    virtual void setFileURL(const QUuid &id, const QUrl &file) = 0;
    // An item's pinned flag (pinned items survive pruning); an unknown id changes nothing.
    virtual void setPinned(const QUuid &id, bool pinned) = 0;
    // The ids of the items marked pinned.
    virtual QList<QUuid> pinnedItems() const = 0;
    // An item annotated since: its new image, and the file it was saved to when there is one. The item keeps
    // its first image; an unknown id changes nothing.
    // The share link of an item's upload, replacing an earlier one; an unknown id changes nothing.
    virtual void setLink(const QUuid &id, const QUrl &link) = 0;
    virtual void replaceImage(const QUuid &id, const QImage &image, const std::optional<QUrl> &file) = 0;
};

} // namespace quillo
