// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "delivery/ThumbnailModel.h"

#include "core/AssignIfChanged.h"
#include "core/AsyncTask.h"
#include "core/CaptureResult.h"
#include "imaging/BoxAverage.h"

#include <algorithm>

namespace quillo {

ThumbnailModel::ThumbnailModel(std::shared_ptr<CaptureResult> result, qint64 now, QObject *parent)
    : QObject(parent), m_result(std::move(result)), m_runningSince(now)
{
}

void ThumbnailModel::makeThumbnail(QSize pixels)
{
    if (m_result->imageSize().isEmpty() || pixels.isEmpty())
        return;
    // A picture kept as its PNG is read on the worker, never here.
    const std::optional<QByteArray> packed = m_result->packedImage();
    const QImage image = packed ? QImage() : m_result->image();
    QFuture<Result<QImage>> scaled = runOnWorker([image, packed, pixels] {
        return BoxAverage::scaled(packed ? CaptureResult::unpacked(*packed).value_or(QImage()) : image,
                                  pixels);
    });
    thenOn(scaled, this, [this](const Result<QImage> &thumbnail) {
        if (thumbnail) {
            m_thumbnail = *thumbnail;
            emit changed();
        }
    });
}

void ThumbnailModel::setHovered(bool hovered)
{
    assignIfChanged(m_hovered, hovered, this, &ThumbnailModel::changed);
}

void ThumbnailModel::setSelected(bool selected)
{
    assignIfChanged(m_selected, selected, this, &ThumbnailModel::changed);
}

void ThumbnailModel::setBusy(bool busy)
{
    assignIfChanged(m_busy, busy, this, &ThumbnailModel::changed);
}

void ThumbnailModel::setBadge(const std::optional<QString> &badge)
{
    assignIfChanged(m_badge, badge, this, &ThumbnailModel::changed);
}

void ThumbnailModel::setDragging(bool dragging)
{
    assignIfChanged(m_dragging, dragging, this, &ThumbnailModel::changed);
}

void ThumbnailModel::setSwipeOffset(double offset)
{
    assignIfChanged(m_swipeOffset, offset, this, &ThumbnailModel::changed);
}

void ThumbnailModel::setFailure(const std::optional<QString> &failure)
{
    assignIfChanged(m_failure, failure, this, &ThumbnailModel::changed);
}

void ThumbnailModel::setElapsed(qint64 ms)
{
    assignIfChanged(m_elapsed, ms, this, &ThumbnailModel::changed);
}

void ThumbnailModel::setRunningSince(std::optional<qint64> ms)
{
    assignIfChanged(m_runningSince, ms, this, &ThumbnailModel::changed);
}

void ThumbnailModel::setInterval(qint64 ms)
{
    assignIfChanged(m_interval, ms, this, &ThumbnailModel::changed);
}

void ThumbnailModel::setAutoClose(bool autoClose)
{
    assignIfChanged(m_autoClose, autoClose, this, &ThumbnailModel::changed);
}

bool ThumbnailModel::isPaused() const
{
    return m_hovered || m_selected || m_busy || m_dragging || m_badge.has_value() || m_failure.has_value();
}

double ThumbnailModel::progress(qint64 now) const
{
    const qint64 running = m_runningSince ? now - *m_runningSince : 0;
    const double share = double(m_elapsed + running) / double(std::max<qint64>(m_interval, 100));
    return std::clamp(share, 0.0, 1.0);
}

} // namespace quillo
