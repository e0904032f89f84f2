// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/DesktopWallpaperSetting.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace quillo {

namespace {

struct SettingKey
{
    const char *schema;
    const char *key;
    bool darkStyleOnly = false;
};

// GNOME keeps a second picture for the dark style and shows it only while that style is on; the light
// picture otherwise, and as the fallback.
constexpr SettingKey settingKeys[] = {
    {"org.gnome.desktop.background", "picture-uri-dark", true},
    {"org.gnome.desktop.background", "picture-uri"},
    {"org.cinnamon.desktop.background", "picture-uri"},
    {"org.mate.background", "picture-filename"},
};

constexpr SettingKey colorScheme = {"org.gnome.desktop.interface", "color-scheme"};

std::optional<QByteArray> gsettingsValue(const QString &program, const SettingKey &setting)
{
    QProcess process;
    process.start(program, {QStringLiteral("get"), QString::fromLatin1(setting.schema),
                            QString::fromLatin1(setting.key)});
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

std::optional<QString> DesktopWallpaperSetting::currentFile()
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("gsettings"));
    if (program.isEmpty())
        return std::nullopt;
    const auto scheme = gsettingsValue(program, colorScheme);
    const bool darkStyle = scheme && scheme->trimmed() == "'prefer-dark'";
    for (const SettingKey &setting : settingKeys) {
        if (setting.darkStyleOnly && !darkStyle)
            continue;
        const auto output = gsettingsValue(program, setting);
        const auto path = output ? pathFromGsettingsValue(*output) : std::nullopt;
        if (path && QFileInfo(*path).isFile())
            return path;
    }
    return std::nullopt;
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
    if (url.isLocalFile() && !url.toLocalFile().isEmpty())
        return url.toLocalFile();
    return std::nullopt;
}

} // namespace quillo
