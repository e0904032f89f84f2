// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/AvError.h"

extern "C" {
#include <libavutil/error.h>
#include <libavutil/log.h>
}

#include <cerrno>
#include <mutex>

namespace quillo {

namespace {

Error stepError(AvError::Step step)
{
    constexpr const char *context = "quillo::StreamWriter";
    switch (step) {
    case AvError::Step::read:
        return Error::translated(Error::Kind::unreadable, context, "The movie could not be read.");
    case AvError::Step::seek:
        return Error::translated(Error::Kind::unreadable, context,
                                 "The movie has no readable picture there; the file may be cut short.");
    case AvError::Step::write:
        break;
    }
    return Error::translated(Error::Kind::failed, context, "The movie could not be written.");
}

} // namespace

Error AvError::from(int code, const char *what, Step step)
{
    if (isDiskFull(code))
        return diskFull();
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    const QString detail = QStringLiteral("%1: %2").arg(QString::fromUtf8(what), QString::fromUtf8(text));
    Error error = stepError(step);
    error.detail = detail;
    if (code == AVERROR(ENOENT))
        error.kind = Error::Kind::notFound;
    else if (code == AVERROR(EACCES) || code == AVERROR(EPERM))
        error.kind = Error::Kind::permissionDenied;
    return error;
}

Error AvError::diskFull()
{
    return Error::translated(Error::Kind::diskFull, "quillo::StreamWriter", "The disk is full.");
}

bool AvError::isDiskFull(int code)
{
    return code == AVERROR(ENOSPC) || code == AVERROR(EFBIG) || code == AVERROR(EDQUOT);
}

void AvError::quietLibraryLogs()
{
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_level(AV_LOG_ERROR); });
}

} // namespace quillo
