// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/CapturePreferences.h"

#include "core/PreferenceKeys.h"

#include <QJsonArray>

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

// A relative folder in the settings file would be resolved against whatever folder the app was started
// in (and an empty one names it), so only an absolute folder is taken from the file. Not
// QDir::isAbsolutePath: it counts Qt's resource paths (":shots") as absolute, and the file system takes
// them relative to the working folder.
QString storedExportLocation(const QString &stored)
{
    if (!stored.startsWith(u'/'))
        return CapturePreferences::defaultExportLocation();
    return QDir::cleanPath(stored);
}

} // namespace

CapturePreferences::CapturePreferences(DefaultsStore &store, QObject *parent) : PreferenceGroup(store, parent)
{
    loadTable();
    m_exportLocation = storedExportLocation(m_exportLocation);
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

void CapturePreferences::setFilingRules(const QList<FilingRule> &value)
{
    setAsideUnreadableFilingRules();
    assign(m_filingRules, value, &CapturePreferences::filingRulesChanged, PreferenceKeys::filingRules);
}

void CapturePreferences::setAsideUnreadableFilingRules()
{
    const QJsonValue stored = m_store.jsonValue(PreferenceKeys::filingRules);
    if (stored.isUndefined())
        return;
    QJsonArray unreadable;
    if (stored.isArray()) {
        for (const QJsonValue &element : stored.toArray()) {
            if (!FilingRule::fromJson(element))
                unreadable.append(element);
        }
    } else {
        unreadable.append(stored);
    }
    if (unreadable.isEmpty())
        return;
    const QJsonValue keptAside = m_store.jsonValue(unreadableFilingRulesKey);
    QJsonArray aside = keptAside.isArray() ? keptAside.toArray() : QJsonArray();
    if (!keptAside.isArray() && !keptAside.isUndefined())
        aside.append(keptAside);
    for (const QJsonValue &element : std::as_const(unreadable)) {
        if (!aside.contains(element))
            aside.append(element);
    }
    m_store.setValue(unreadableFilingRulesKey, aside);
}

} // namespace quillo
