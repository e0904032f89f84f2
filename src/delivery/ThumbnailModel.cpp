// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "delivery/ThumbnailModel.h"

#include "core/CaptureResult.h"

#include <algorithm>

namespace quillo {

ThumbnailModel::ThumbnailModel(std::shared_ptr<CaptureResult> result, qint64 now, QObject *parent)
    : QObject(parent), m_result(std::move(result)), m_thumbnail(m_result->image()), m_runningSince(now)
{
    // Shares the capture's pixels; only the ratio says it is shown at point size.
    m_thumbnail.setDevicePixelRatio(std::max(m_result->scale(), 0.01));
}

template <typename T> void ThumbnailModel::assign(T &field, const T &value)
{
    if (field == value)
        return;
    field = value;
    emit changed();
}

void ThumbnailModel::setHovered(bool hovered)
{
    assign(m_hovered, hovered);
}

void ThumbnailModel::setSelected(bool selected)
{
    assign(m_selected, selected);
}

void ThumbnailModel::setBusy(bool busy)
{
    assign(m_busy, busy);
}

void ThumbnailModel::setBadge(const std::optional<QString> &badge)
{
    assign(m_badge, badge);
}

void ThumbnailModel::setDragging(bool dragging)
{
    assign(m_dragging, dragging);
}

void ThumbnailModel::setSwipeOffset(double offset)
{
    assign(m_swipeOffset, offset);
}

void ThumbnailModel::setFailure(const std::optional<QString> &failure)
{
    assign(m_failure, failure);
}

void ThumbnailModel::setElapsed(qint64 ms)
{
    assign(m_elapsed, ms);
}

void ThumbnailModel::setRunningSince(std::optional<qint64> ms)
{
    assign(m_runningSince, ms);
}

void ThumbnailModel::setInterval(qint64 ms)
{
    assign(m_interval, ms);
}

void ThumbnailModel::setAutoClose(bool autoClose)
{
    assign(m_autoClose, autoClose);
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
