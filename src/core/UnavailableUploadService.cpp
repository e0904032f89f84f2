// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/UnavailableUploadService.h"

namespace quillo {

void UnavailableUploadService::askLibraryUploadOnce()
{
    // Part of every launch: nothing to say.
}

bool UnavailableUploadService::libraryIsCurrentProvider() const
{
    return false;
}

QFuture<bool> UnavailableUploadService::uploadCapture(std::shared_ptr<CaptureResult> result)
{
    (void)result;
    m_notice.note();
    return QtFuture::makeReadyFuture(false);
}

void UnavailableUploadService::openLibrary()
{
    m_notice.note();
}

} // namespace quillo
