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

QString trimmedOfSpacesAndTabs(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    const auto blank = [](QChar c) {
        return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
    };
    while (begin < end && blank(text.at(begin)))
        ++begin;
    while (end > begin && blank(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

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
    const QString trimmed = trimmedOfSpacesAndTabs(appName.value_or(QString()));
    if (trimmed.isEmpty() || trimmed.count(QLatin1Char('.')) == trimmed.size())
        return otherFolder;
    const QString cleaned = trimmedOfSpacesAndTabs(cleanApplicationName(trimmed));
    return cleaned.isEmpty() ? otherFolder : cleaned;
}

QString filingDestination(const CaptureResult &result, const FilingSettings &settings)
{
    for (const FilingRule &rule : settings.filingRules) {
        if (!ruleMatches(rule, result))
            continue;
        const QString folder = expandedHome(rule.folder, settings.homeFolder);
        if (QDir::isAbsolutePath(folder))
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
