// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/UploadProvider.h"

#include <QCoreApplication>

namespace quillo::UploadProviders {

QString rawValue(UploadProvider provider)
{
    switch (provider) {
    case UploadProvider::none:
        return QStringLiteral("Off");
    case UploadProvider::library:
        return QStringLiteral("Quillo Library");
    case UploadProvider::s3:
        return QStringLiteral("S3-compatible");
    case UploadProvider::custom:
        return QStringLiteral("Custom endpoint");
    }
    return {};
}

QString label(UploadProvider provider)
{
    switch (provider) {
    case UploadProvider::none:
        return QCoreApplication::translate("UploadProvider", "Off");
    case UploadProvider::library:
        return QCoreApplication::translate("UploadProvider", "Quillo");
    case UploadProvider::s3:
        return QCoreApplication::translate("UploadProvider", "S3-compatible");
    case UploadProvider::custom:
        return QCoreApplication::translate("UploadProvider", "Custom");
    }
    return {};
}

std::optional<UploadProvider> parse(const QString &stored)
{
    for (UploadProvider provider : all) {
        if (stored == rawValue(provider))
            return provider;
    }
    return std::nullopt;
}

} // namespace quillo::UploadProviders
