// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/LinuxDesktopSettings.h"

#include "platform/linux/AppearancePortal.h"
#include "platform/linux/DesktopEnvironment.h"
#include "platform/linux/DesktopShortcutParser.h"
#include "platform/linux/DesktopWallpaperSetting.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QProcess>

#include <QSettings>
#include <QStandardPaths>
#include <algorithm>

namespace quillo {

namespace {

// gsettings answers from dconf in milliseconds; a hung session bus must not keep a read open for ever.
constexpr int gsettingsTimeoutMs = 3000;
// Desktops write their stores in bursts (several keys, a temporary file and a rename).
constexpr int settleMs = 150;

const QString interfaceSchema = QStringLiteral("org.gnome.desktop.interface");
const QStringList shortcutSchemas = {QStringLiteral("org.gnome.shell.keybindings"),
                                     QStringLiteral("org.gnome.settings-daemon.plugins.media-keys")};

QStringList getArguments(const QString &schema, const QString &key)
{
    return {QStringLiteral("get"), schema, key};
}

QStringList listArguments(const QString &schema)
{
    return {QStringLiteral("list-recursively"), schema};
}

QString queryName(const QStringList &arguments)
{
    return arguments.join(QLatin1Char(' '));
}

} // namespace

LinuxDesktopSettings::Sources LinuxDesktopSettings::systemSources()
{
    Sources sources;
    sources.desktop = DesktopEnvironment::current();
    sources.gsettingsProgram = QStandardPaths::findExecutable(QStringLiteral("gsettings"));
    sources.configFolder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return sources;
}

LinuxDesktopSettings::LinuxDesktopSettings(Sources sources, QObject *parent)
    : DesktopSettingsSource(parent), m_sources(std::move(sources))
{
    m_settle.setSingleShot(true);
    m_settle.setInterval(settleMs);
    connect(&m_settle, &QTimer::timeout, this, [this] {
        rewatch();
        const QByteArray fingerprint = storesFingerprint();
        if (fingerprint == m_fingerprint)
            return;
        m_fingerprint = fingerprint;
        refresh();
    });
}

LinuxDesktopSettings::~LinuxDesktopSettings()
{
    // A process still running must not report into a half-destroyed object.
    const auto processes = findChildren<QProcess *>();
    for (QProcess *process : processes) {
        process->disconnect(this);
        delete process;
    }
}

void LinuxDesktopSettings::start()
{
    if (m_watcher)
        return;
    if (AppearancePortal::sessionBusConfigured()) {
        m_portal = new AppearancePortal(QDBusConnection::sessionBus(), this);
        connect(m_portal, &AppearancePortal::changed, this, &DesktopSettingsSource::changed);
        m_portal->start();
    }
    m_watcher = new QFileSystemWatcher(this);
    connect(m_watcher, &QFileSystemWatcher::fileChanged, this, &LinuxDesktopSettings::storesTouched);
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, &LinuxDesktopSettings::storesTouched);
    rewatch();
    m_fingerprint = storesFingerprint();
    refresh();
}

std::optional<bool> LinuxDesktopSettings::prefersDarkScheme() const
{
    if (m_portal && m_portal->prefersDarkScheme())
        return m_portal->prefersDarkScheme();
    return m_current.dark;
}

std::optional<bool> LinuxDesktopSettings::animationsDisabled() const
{
    // The portal's "no preference" leaves the desktop's own animation switch in charge.
    if (m_portal && m_portal->reducedMotion().value_or(false))
        return true;
    return m_current.noAnimations;
}

std::optional<quint32> LinuxDesktopSettings::accentColor() const
{
    return m_portal ? m_portal->accentColor() : std::nullopt;
}

void LinuxDesktopSettings::refresh()
{
    if (m_reading) {
        m_readAgain = true;
        return;
    }
    m_reading = true;
    m_outputs.clear();
    QList<QStringList> queries;
    if (!m_sources.gsettingsProgram.isEmpty()) {
        queries << getArguments(interfaceSchema, QStringLiteral("color-scheme"));
        if (m_sources.desktop != Desktop::kde)
            queries << getArguments(interfaceSchema, QStringLiteral("enable-animations"));
        if (m_sources.desktop == Desktop::gnome) {
            for (const QString &schema : shortcutSchemas)
                queries << listArguments(schema);
        }
        for (const DesktopWallpaperSetting::Key &key : DesktopWallpaperSetting::keys())
            queries << getArguments(key.schema, key.key);
    }
    if (queries.isEmpty()) {
        QMetaObject::invokeMethod(this, &LinuxDesktopSettings::finishRead, Qt::QueuedConnection);
        return;
    }
    // Counted before the first start: a start that fails at once answers before the loop ends.
    m_pending = int(queries.size());
    for (const QStringList &arguments : std::as_const(queries)) {
        auto *process = new QProcess(this);
        const QString name = queryName(arguments);
        auto *deadline = new QTimer(process);
        deadline->setSingleShot(true);
        connect(deadline, &QTimer::timeout, process, [process] { process->kill(); });
        connect(process, &QProcess::finished, this,
                [this, process, name](int code, QProcess::ExitStatus status) {
                    std::optional<QByteArray> output;
                    if (status == QProcess::NormalExit && code == 0)
                        output = process->readAllStandardOutput();
                    process->deleteLater();
                    answered(name, output);
                });
        connect(process, &QProcess::errorOccurred, this, [this, process, name](QProcess::ProcessError error) {
            // Every other error ends in finished() as well.
            if (error != QProcess::FailedToStart)
                return;
            process->deleteLater();
            answered(name, std::nullopt);
        });
        process->setStandardInputFile(QProcess::nullDevice());
        process->setStandardErrorFile(QProcess::nullDevice());
        process->start(m_sources.gsettingsProgram, arguments, QIODevice::ReadOnly);
        deadline->start(gsettingsTimeoutMs);
    }
}

void LinuxDesktopSettings::answered(const QString &query, std::optional<QByteArray> output)
{
    m_outputs.insert(query, std::move(output));
    if (--m_pending == 0)
        finishRead();
}

void LinuxDesktopSettings::finishRead()
{
    const Snapshot next = compose();
    m_reading = false;
    const bool differs = !(next == m_current);
    m_current = next;
    if (differs)
        emit changed();
    if (!m_ready) {
        m_ready = true;
        emit ready();
    }
    emit readFinished();
    if (m_readAgain) {
        m_readAgain = false;
        refresh();
    }
}

LinuxDesktopSettings::Snapshot LinuxDesktopSettings::compose() const
{
    const auto output = [this](const QStringList &arguments) -> std::optional<QByteArray> {
        return m_outputs.value(queryName(arguments));
    };
    const auto text = [&output](const QStringList &arguments) {
        return QString::fromUtf8(output(arguments).value_or(QByteArray()));
    };

    Snapshot next;
    switch (m_sources.desktop) {
    case Desktop::kde: {
        // KDE's colours already reach Qt's palette; it states no separate preference.
        const QString kdeglobals = m_sources.configFolder + QStringLiteral("/kdeglobals");
        if (QFileInfo::exists(kdeglobals)) {
            const QSettings settings(kdeglobals, QSettings::IniFormat);
            next.noAnimations = parseKdeAnimationFactor(
                settings.value(QStringLiteral("KDE/AnimationDurationFactor")).toString());
        }
        next.shortcuts = kdeShortcuts();
        break;
    }
    case Desktop::gnome: {
        QString listed;
        bool found = false;
        for (const QString &schema : shortcutSchemas) {
            if (const auto schemaOutput = output(listArguments(schema))) {
                listed += QString::fromUtf8(*schemaOutput) + QLatin1Char('\n');
                found = true;
            }
        }
        next.shortcuts = found ? std::optional(DesktopShortcutParser::fromGsettings(listed)) : std::nullopt;
        [[fallthrough]];
    }
    case Desktop::other:
        next.dark =
            parseGnomeColorScheme(text(getArguments(interfaceSchema, QStringLiteral("color-scheme"))));
        next.noAnimations = parseGnomeEnableAnimations(
            text(getArguments(interfaceSchema, QStringLiteral("enable-animations"))));
        break;
    }
    next.wallpaper = DesktopWallpaperSetting::choose([&output](const DesktopWallpaperSetting::Key &key) {
        return output(getArguments(key.schema, key.key));
    });
    return next;
}

std::optional<DesktopShortcutTable> LinuxDesktopSettings::kdeShortcuts() const
{
    QFile file(m_sources.configFolder + QStringLiteral("/kglobalshortcutsrc"));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return DesktopShortcutParser::fromKglobalshortcutsrc(QString::fromUtf8(file.readAll()));
}

QStringList LinuxDesktopSettings::storeFiles() const
{
    const QDir config(m_sources.configFolder);
    QStringList files;
    if (!m_sources.gsettingsProgram.isEmpty())
        files << config.filePath(QStringLiteral("dconf/user"));
    if (m_sources.desktop == Desktop::kde)
        files << config.filePath(QStringLiteral("kdeglobals"))
              << config.filePath(QStringLiteral("kglobalshortcutsrc"));
    return files;
}

void LinuxDesktopSettings::rewatch()
{
    if (m_sources.configFolder.isEmpty())
        return;
    const QStringList watched = m_watcher->files() + m_watcher->directories();
    QStringList wanted = storeFiles();
    for (const QString &file : storeFiles())
        wanted << QFileInfo(file).absolutePath();
    wanted.removeDuplicates();
    for (const QString &path : std::as_const(wanted)) {
        // A file replaced by rename drops out of the watch; it comes back here once it exists again.
        if (!watched.contains(path) && QFileInfo::exists(path))
            m_watcher->addPath(path);
    }
}

QByteArray LinuxDesktopSettings::storesFingerprint() const
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const QString &path : storeFiles()) {
        QFile file(path);
        hash.addData(path.toUtf8());
        // The stores are small (a few kilobytes); comparing content ignores writes that change nothing.
        if (file.open(QIODevice::ReadOnly))
            hash.addData(file.readAll());
        else
            hash.addData(QByteArrayView("\0missing", 8));
    }
    return hash.result();
}

void LinuxDesktopSettings::storesTouched()
{
    m_settle.start();
}

std::optional<bool> LinuxDesktopSettings::parseGnomeColorScheme(const QString &output)
{
    const QString value = output.trimmed();
    if (value == QLatin1String("'prefer-dark'"))
        return true;
    if (value == QLatin1String("'prefer-light'"))
        return false;
    return std::nullopt;
}

std::optional<bool> LinuxDesktopSettings::parseGnomeEnableAnimations(const QString &output)
{
    const QString value = output.trimmed();
    if (value == QLatin1String("false"))
        return true;
    if (value == QLatin1String("true"))
        return false;
    return std::nullopt;
}

std::optional<bool> LinuxDesktopSettings::parseKdeAnimationFactor(const QString &value)
{
    bool ok = false;
    const double factor = value.trimmed().toDouble(&ok);
    if (!ok || factor < 0)
        return std::nullopt;
    return factor == 0;
}

QList<LinuxDesktopSettings::Command> LinuxDesktopSettings::shortcutSettingsCommands(Desktop desktop)
{
    const QList<Command> gnome = {{QStringLiteral("gnome-control-center"), {QStringLiteral("keyboard")}}};
    const QList<Command> kde = {{QStringLiteral("systemsettings"), {QStringLiteral("kcm_keys")}},
                                {QStringLiteral("systemsettings5"), {QStringLiteral("kcm_keys")}}};
    return desktop == Desktop::kde ? kde + gnome : gnome + kde;
}

bool LinuxDesktopSettings::openShortcutSettings()
{
    const QList<Command> commands = shortcutSettingsCommands(m_sources.desktop);
    return std::any_of(commands.begin(), commands.end(), [](const Command &command) {
        return QProcess::startDetached(command.program, command.arguments);
    });
}

} // namespace quillo
