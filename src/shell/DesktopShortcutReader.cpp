// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/DesktopShortcutReader.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

namespace quillo {

namespace {

constexpr int gsettingsTimeoutMs = 3000;

// Output of `gsettings list-recursively schema`, none when gsettings is missing or the schema is not
// installed.
std::optional<QString> listSchema(const QString &program, const QString &schema)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(program, {QStringLiteral("list-recursively"), schema}, QIODevice::ReadOnly);
    if (!process.waitForStarted(gsettingsTimeoutMs))
        return std::nullopt;
    if (!process.waitForFinished(gsettingsTimeoutMs)) {
        process.kill();
        process.waitForFinished();
        return std::nullopt;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(process.readAllStandardOutput());
}

QStringList desktopNames(const QString &currentDesktop)
{
    return currentDesktop.toLower().split(QLatin1Char(':'), Qt::SkipEmptyParts);
}

} // namespace

DesktopShortcutReader::Sources DesktopShortcutReader::systemSources()
{
    Sources sources;
    sources.kdeConfigPath = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                            QStringLiteral("/kglobalshortcutsrc");
    sources.currentDesktop = QString::fromLocal8Bit(qgetenv("XDG_CURRENT_DESKTOP"));
    return sources;
}

bool DesktopShortcutReader::isKde(const QString &currentDesktop)
{
    return desktopNames(currentDesktop).contains(QLatin1String("kde"));
}

bool DesktopShortcutReader::isGnome(const QString &currentDesktop)
{
    const QStringList names = desktopNames(currentDesktop);
    return names.contains(QLatin1String("gnome")) || names.contains(QLatin1String("unity"));
}

std::optional<DesktopShortcutTable> DesktopShortcutReader::readGnome(const QString &gsettingsProgram)
{
    QString output;
    bool found = false;
    for (const QString &schema : {QStringLiteral("org.gnome.shell.keybindings"),
                                  QStringLiteral("org.gnome.settings-daemon.plugins.media-keys")}) {
        if (const auto listed = listSchema(gsettingsProgram, schema)) {
            output += *listed + QLatin1Char('\n');
            found = true;
        }
    }
    if (!found)
        return std::nullopt;
    return DesktopShortcutTable::fromGsettings(output);
}

std::optional<DesktopShortcutTable> DesktopShortcutReader::readKde(const QString &configPath)
{
    QFile file(configPath);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return DesktopShortcutTable::fromKglobalshortcutsrc(QString::fromUtf8(file.readAll()));
}

std::optional<DesktopShortcutTable> DesktopShortcutReader::read(const Sources &sources)
{
    if (isKde(sources.currentDesktop))
        return readKde(sources.kdeConfigPath);
    if (isGnome(sources.currentDesktop))
        return readGnome(sources.gsettingsProgram);
    // Another desktop: whichever table is there.
    if (auto gnome = readGnome(sources.gsettingsProgram))
        return gnome;
    return readKde(sources.kdeConfigPath);
}

} // namespace quillo
