// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "capture/ExportFileNaming.h"

#include "core/CapturePreferences.h"
#include "core/FreeNameReservation.h"

#include <QLocale>

namespace quillo {

namespace {

constexpr int maxApplicationNameLength = 100;

bool isTrimmedSpace(QChar c)
{
    return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
}

// Cuts text to at most maxBytes of UTF-8 without splitting a character.
QString cutToUtf8Bytes(const QString &text, qsizetype maxBytes)
{
    qsizetype bytes = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype step = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const qsizetype size = text.mid(i, step).toUtf8().size();
        if (bytes + size > maxBytes)
            break;
        bytes += size;
        i += step;
    }
    return text.left(i);
}

// Keeps base + tail within the byte budget by shortening the base.
QString fitted(const QString &base, const QString &tail, qsizetype maxBytes)
{
    const qsizetype tailBytes = tail.toUtf8().size();
    return cutToUtf8Bytes(base, std::max<qsizetype>(0, maxBytes - tailBytes)) + tail;
}

} // namespace

QString trimmedOfSpaces(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isTrimmedSpace(text.at(begin)))
        ++begin;
    while (end > begin && isTrimmedSpace(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

bool isOnlyDots(const QString &name)
{
    return !name.isEmpty() && name.count(QLatin1Char('.')) == name.size();
}

QString applicationNameCharacters(const QString &name)
{
    QString cleaned;
    cleaned.reserve(name.size());
    for (const QChar c : name) {
        if (c.category() == QChar::Other_Control)
            continue;
        cleaned.append(c == QLatin1Char('/') ? QLatin1Char('-') : c);
    }
    if (cleaned.size() > maxApplicationNameLength) {
        qsizetype length = maxApplicationNameLength;
        if (cleaned.at(length - 1).isHighSurrogate())
            --length;
        cleaned.truncate(length);
    }
    return cleaned;
}

QString cleanApplicationName(const QString &name)
{
    const QString cleaned = applicationNameCharacters(name);
    // "." and ".." must never become a name of their own.
    return isOnlyDots(cleaned) ? QStringLiteral("Screen") : cleaned;
}

QString expandNamePattern(const QString &pattern, const QDateTime &date,
                          const std::optional<QString> &appName)
{
    const QLocale posix = QLocale::c();
    const QDateTime local = date.toLocalTime();
    QString text = pattern;
    text.replace(QStringLiteral("{date}"), posix.toString(local, QStringLiteral("yyyy-MM-dd")));
    text.replace(QStringLiteral("{time}"), posix.toString(local, QStringLiteral("HH.mm.ss")));
    text.replace(QStringLiteral("{app}"),
                 appName ? cleanApplicationName(*appName) : QStringLiteral("Screen"));
    return trimmedOfSpaces(text);
}

QString makeFileName(const NamingSettings &settings, const QDateTime &date,
                     const std::optional<QString> &appName, bool retina, const QString &extension)
{
    const QString pattern =
        settings.fileNamePattern.isEmpty() ? defaultFileNamePattern : settings.fileNamePattern;
    QString base = expandNamePattern(pattern, date, appName);
    base.replace(QLatin1Char('/'), QLatin1Char('-'));
    base.replace(QLatin1Char(':'), QLatin1Char('.'));
    QString tail;
    if (retina && settings.retinaSuffix)
        tail += QStringLiteral("@2x");
    tail += QLatin1Char('.') + extension;
    return fitted(base, tail, maxFileNameBytes - numberingRoomBytes);
}

QString makeFileName(const CapturePreferences &preferences, const QDateTime &date,
                     const std::optional<QString> &appName, bool retina, const QString &extension)
{
    return makeFileName(NamingSettings{preferences.fileNamePattern(), preferences.retinaSuffix()}, date,
                        appName, retina, extension);
}

Result<QString> uniqueFileURL(const QString &folder, const QString &fileName)
{
    QString name = fileName;
    if (name.toUtf8().size() > maxFileNameBytes - numberingRoomBytes) {
        const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
        const QString base = dot > 0 ? name.left(dot) : name;
        const QString tail = dot > 0 ? name.mid(dot) : QString();
        name = fitted(base, tail, maxFileNameBytes - numberingRoomBytes);
    }
    return FreeNameReservation::reserve(folder, name);
}

QString fileExtension(FileFormat format)
{
    switch (format) {
    case FileFormat::png:
        return QStringLiteral("png");
    case FileFormat::jpg:
        return QStringLiteral("jpg");
    case FileFormat::heic:
        return QStringLiteral("heic");
    case FileFormat::tiff:
        return QStringLiteral("tiff");
    }
    return QStringLiteral("png");
}

} // namespace quillo
