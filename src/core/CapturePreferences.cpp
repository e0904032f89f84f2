// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/CapturePreferences.h"

#include "core/PreferenceKeys.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace quillo {

namespace {

// A folder is kept as its absolute path without a trailing separator.
QString directoryPath(const QString &path)
{
    if (path.isEmpty())
        return path;
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

} // namespace

CapturePreferences::CapturePreferences(DefaultsStore &store, QObject *parent) : PreferenceGroup(store, parent)
{
    loadTable();
}

QString CapturePreferences::defaultExportLocation()
{
    static const QString location = [] {
        QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
        if (pictures.isEmpty())
            pictures = QDir::homePath() + u"/Pictures"_s;
        return pictures + u"/Screenshots"_s;
    }();
    return location;
}

void CapturePreferences::setExportLocation(const QString &value)
{
    assign(m_exportLocation, directoryPath(value), &CapturePreferences::exportLocationChanged,
           PreferenceKeys::exportLocation);
}

} // namespace quillo
