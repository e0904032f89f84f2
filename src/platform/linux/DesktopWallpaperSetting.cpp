// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/DesktopWallpaperSetting.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace quillo {

namespace {

// GNOME keeps a second picture for the dark style and shows it only while that style is on; the light
// picture otherwise, and as the fallback.
const QList<DesktopWallpaperSetting::Key> settingKeys = {
    {QStringLiteral("org.gnome.desktop.background"), QStringLiteral("picture-uri-dark"), true},
    {QStringLiteral("org.gnome.desktop.background"), QStringLiteral("picture-uri")},
    {QStringLiteral("org.cinnamon.desktop.background"), QStringLiteral("picture-uri")},
    {QStringLiteral("org.mate.background"), QStringLiteral("picture-filename")},
};

const DesktopWallpaperSetting::Key colorScheme = {QStringLiteral("org.gnome.desktop.interface"),
                                                  QStringLiteral("color-scheme")};

std::optional<QByteArray> gsettingsValue(const QString &program, const DesktopWallpaperSetting::Key &setting)
{
    QProcess process;
    process.start(program, {QStringLiteral("get"), setting.schema, setting.key});
    // gsettings answers from dconf in milliseconds; a hung bus must not hold a capture up.
    if (!process.waitForFinished(2000)) {
        process.kill();
        process.waitForFinished(500);
        return std::nullopt;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    return process.readAllStandardOutput();
}

} // namespace

const QList<DesktopWallpaperSetting::Key> &DesktopWallpaperSetting::keys()
{
    return settingKeys;
}

const DesktopWallpaperSetting::Key &DesktopWallpaperSetting::colorSchemeKey()
{
    return colorScheme;
}

std::optional<QString>
DesktopWallpaperSetting::choose(const std::function<std::optional<QByteArray>(const Key &)> &value)
{
    const auto scheme = value(colorScheme);
    const bool darkStyle = scheme && scheme->trimmed() == "'prefer-dark'";
    for (const Key &setting : settingKeys) {
        if (setting.darkStyleOnly && !darkStyle)
            continue;
        const auto output = value(setting);
        const auto path = output ? pathFromGsettingsValue(*output) : std::nullopt;
        if (path && QFileInfo(*path).isFile())
            return path;
    }
    return std::nullopt;
}

std::optional<QString> DesktopWallpaperSetting::currentFile()
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("gsettings"));
    if (program.isEmpty())
        return std::nullopt;
    return choose([&program](const Key &key) { return gsettingsValue(program, key); });
}

std::optional<QString> DesktopWallpaperSetting::pathFromGsettingsValue(const QByteArray &output)
{
    QByteArray value = output.trimmed();
    // gsettings prints strings in GVariant text form: single-quoted, with backslash escapes.
    if (value.size() < 2 || value.front() != '\'' || value.back() != '\'')
        return std::nullopt;
    value = value.mid(1, value.size() - 2);
    QByteArray unescaped;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size())
            ++i;
        unescaped.append(value[i]);
    }
    const QString text = QString::fromUtf8(unescaped);
    if (text.startsWith(QLatin1Char('/')))
        return text;
    const QUrl url(text);
    // Only an absolute path names one file whatever our working folder ("file:a.jpg" is relative).
    const QString path = url.isLocalFile() ? url.toLocalFile() : QString();
    if (path.startsWith(QLatin1Char('/')))
        return path;
    return std::nullopt;
}

} // namespace quillo
