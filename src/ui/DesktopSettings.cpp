// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/DesktopSettings.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <functional>

namespace quillo {

namespace {

constexpr qint64 cacheLifetimeMs = 5000;

bool isKde()
{
    return qEnvironmentVariable("XDG_CURRENT_DESKTOP").contains(QLatin1String("KDE"), Qt::CaseInsensitive);
}

QStringList gsettingsArguments(const QString &key)
{
    return {QStringLiteral("get"), QStringLiteral("org.gnome.desktop.interface"), key};
}

// gsettings prints nothing useful (and exits non-zero) when the schema or key is missing.
QString outputOf(QProcess &process)
{
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

QString gsettingsValue(const QString &program, const QString &key)
{
    QProcess process;
    process.start(program, gsettingsArguments(key));
    if (!process.waitForFinished(1000)) {
        process.kill();
        process.waitForFinished(100);
        return {};
    }
    return outputOf(process);
}

// Later reads run in the background so that a paint never waits for a process; the answer lands
// in the snapshot when it arrives.
void readGnomeValueLater(const QString &program, const QString &key,
                         std::function<void(const QString &)> store)
{
    auto *process = new QProcess(QCoreApplication::instance());
    QObject::connect(process, &QProcess::finished, process, [process, store] {
        store(outputOf(*process));
        process->deleteLater();
    });
    QObject::connect(process, &QProcess::errorOccurred, process, [process](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            process->deleteLater();
    });
    process->start(program, gsettingsArguments(key));
}

QString kdeAnimationFactor()
{
    const QString path =
        QStandardPaths::locate(QStandardPaths::GenericConfigLocation, QStringLiteral("kdeglobals"));
    if (path.isEmpty())
        return {};
    QSettings settings(path, QSettings::IniFormat);
    return settings.value(QStringLiteral("KDE/AnimationDurationFactor")).toString();
}

} // namespace

struct DesktopSettings::Snapshot
{
    std::optional<bool> dark;
    std::optional<bool> noAnimations;
    QElapsedTimer age;
};

const DesktopSettings::Snapshot &DesktopSettings::snapshot()
{
    static Snapshot current;
    if (current.age.isValid() && current.age.elapsed() < cacheLifetimeMs)
        return current;
    const bool first = !current.age.isValid();
    current.age.start();
    if (isKde()) {
        current.dark.reset();
        current.noAnimations = parseKdeAnimationFactor(kdeAnimationFactor());
        return current;
    }
    const QString program = QStandardPaths::findExecutable(QStringLiteral("gsettings"));
    if (program.isEmpty())
        return current;
    const QString scheme = QStringLiteral("color-scheme");
    const QString animations = QStringLiteral("enable-animations");
    if (first || !QCoreApplication::instance()) {
        current.dark = parseGnomeColorScheme(gsettingsValue(program, scheme));
        current.noAnimations = parseGnomeEnableAnimations(gsettingsValue(program, animations));
        return current;
    }
    readGnomeValueLater(program, scheme,
                        [](const QString &out) { current.dark = parseGnomeColorScheme(out); });
    readGnomeValueLater(program, animations,
                        [](const QString &out) { current.noAnimations = parseGnomeEnableAnimations(out); });
    return current;
}

std::optional<bool> DesktopSettings::prefersDarkScheme()
{
    return snapshot().dark;
}

std::optional<bool> DesktopSettings::animationsDisabled()
{
    return snapshot().noAnimations;
}

std::optional<bool> DesktopSettings::parseGnomeColorScheme(const QString &output)
{
    const QString value = output.trimmed();
    if (value == QLatin1String("'prefer-dark'"))
        return true;
    if (value == QLatin1String("'prefer-light'"))
        return false;
    return std::nullopt;
}

std::optional<bool> DesktopSettings::parseGnomeEnableAnimations(const QString &output)
{
    const QString value = output.trimmed();
    if (value == QLatin1String("false"))
        return true;
    if (value == QLatin1String("true"))
        return false;
    return std::nullopt;
}

std::optional<bool> DesktopSettings::parseKdeAnimationFactor(const QString &value)
{
    bool ok = false;
    const double factor = value.trimmed().toDouble(&ok);
    if (!ok || factor < 0)
        return std::nullopt;
    return factor == 0;
}

} // namespace quillo
