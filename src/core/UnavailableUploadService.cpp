// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/UnavailableUploadService.h"

#include <QCoreApplication>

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

namespace quillo {

void UnavailableUploadService::saveProvider(UploadProvider provider)
{
    (void)provider;
    m_notice.note();
}

QFuture<std::optional<QUrl>> UnavailableUploadService::uploadAndCopyLink(const QString &file,
                                                                         std::optional<QUuid> historyID)
{
    (void)file;
    (void)historyID;
    m_notice.note();
    return QtFuture::makeReadyFuture(std::optional<QUrl>());
}

QFuture<QString> UnavailableUploadService::saveAccountKey(const QString &key)
{
    (void)key;
    m_notice.note();
    return QtFuture::makeReadyFuture(
        QCoreApplication::translate("quillo::UploadService", "Uploading is not part of this build."));
}

} // namespace quillo
