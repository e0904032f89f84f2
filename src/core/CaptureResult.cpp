// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/CaptureResult.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

namespace quillo {

std::span<const LabelEntry<CaptureResult::Kind>> labelTable(CaptureResult::Kind)
{
    static constexpr LabelEntry<CaptureResult::Kind> table[] = {
        {CaptureResult::Kind::area, "area"},
        {CaptureResult::Kind::window, "window"},
        {CaptureResult::Kind::fullscreen, "fullscreen"},
    };
    return table;
}

QString CaptureResult::label(Kind kind)
{
    return enumLabel(kind);
}

std::optional<CaptureResult::Kind> CaptureResult::kindFromLabel(QStringView label)
{
    return enumFromLabel<Kind>(label);
}

CaptureResult::CaptureResult(const QImage &image, double scale, Kind kind, const Fields &fields)
    : m_id(QUuid::createUuid())
    , m_image(image)
    , m_scale(scale)
    , m_kind(kind)
    , m_createdAt(fields.createdAt.value_or(QDateTime::currentDateTime()))
    , m_appName(fields.appName)
    , m_screenRect(fields.screenRect)
    , m_fileURL(fields.fileURL)
    , m_original(fields.original)
    , m_windowTitle(fields.windowTitle)
    , m_historyID(fields.historyID)
    , m_videoURL(fields.videoURL)
    , m_duration(fields.duration)
    , m_presented(fields.presented)
{
}

std::shared_ptr<CaptureResult> CaptureResult::create(const QImage &image, double scale, Kind kind)
{
    return create(image, scale, kind, Fields());
}

std::shared_ptr<CaptureResult> CaptureResult::create(const QImage &image, double scale, Kind kind,
                                                     const Fields &fields)
{
    return std::shared_ptr<CaptureResult>(new CaptureResult(image, scale, kind, fields), &CaptureResult::release);
}

void CaptureResult::release(CaptureResult *result)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread()) {
        delete result;
        return;
    }
    // Images and strings are freed where the result lived, on the main thread.
    QMetaObject::invokeMethod(app, [result] { delete result; }, Qt::QueuedConnection);
}

} // namespace quillo
