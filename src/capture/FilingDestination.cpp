// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "capture/FilingDestination.h"

#include "capture/ExportFileNaming.h"
#include "core/CapturePreferences.h"
#include "core/CaptureResult.h"

#include <QDir>
#include <QLocale>

namespace quillo {

namespace {

const QString otherFolder = QStringLiteral("Other");

QString expandedHome(const QString &folder, const QString &home)
{
    if (folder == QLatin1String("~"))
        return home;
    if (folder.startsWith(QLatin1String("~/")))
        return home + folder.mid(1);
    return folder;
}

bool ruleMatches(const FilingRule &rule, const CaptureResult &result)
{
    if (!rule.enabled || rule.contains.isEmpty() || rule.folder.isEmpty())
        return false;
    const QString subject = filingSubject(result, rule.field);
    return !subject.isEmpty() && subject.contains(rule.contains, Qt::CaseInsensitive);
}

} // namespace

FilingSettings FilingSettings::from(const CapturePreferences &preferences)
{
    return FilingSettings{preferences.filingRules(), preferences.exportLocation(), preferences.fileByApp(),
                          preferences.fileByMonth(), QDir::homePath()};
}

QString filingSubject(const CaptureResult &result, FilingRule::Field field)
{
    switch (field) {
    case FilingRule::Field::app:
        return result.appName().value_or(QString());
    case FilingRule::Field::title:
        return result.windowTitle().value_or(QString());
    case FilingRule::Field::kind:
        return result.isRecording() ? QStringLiteral("recording") : CaptureResult::label(result.kind());
    }
    return QString();
}

QString applicationFolderName(const std::optional<QString> &appName)
{
    // Judged after the last cleaning step: dropping a control character can leave spaces that the trim then
    // takes away, so ".. \x01" only becomes ".." at the very end.
    const QString cleaned = trimmedOfSpaces(applicationNameCharacters(appName.value_or(QString())));
    if (cleaned.isEmpty() || isOnlyDots(cleaned))
        return otherFolder;
    return cleaned;
}

QString filingDestination(const CaptureResult &result, const FilingSettings &settings)
{
    for (const FilingRule &rule : settings.filingRules) {
        if (!ruleMatches(rule, result))
            continue;
        const QString folder = expandedHome(rule.folder, settings.homeFolder);
        // Not QDir::isAbsolutePath: it counts Qt's resource paths (":x") as absolute, and the file system
        // would take them relative to the working folder.
        if (folder.startsWith(QLatin1Char('/')))
            return QDir::cleanPath(folder);
    }
    QString folder = settings.exportLocation;
    if (settings.fileByApp)
        folder += QLatin1Char('/') + applicationFolderName(result.appName());
    if (settings.fileByMonth)
        folder += QLatin1Char('/') +
                  QLocale::c().toString(result.createdAt().toLocalTime(), QStringLiteral("yyyy-MM"));
    return QDir::cleanPath(folder);
}

} // namespace quillo
