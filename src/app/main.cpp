// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/AppServices.h"
#include "capture/ScreenCatalog.h"
#include "core/DefaultsStore.h"
#include "core/PrivateTempDir.h"
#include "platform/HUDWindowSystem.h"
#include "platform/linux/AutostartEntry.h"
#include "platform/linux/LinuxDesktopSettings.h"
#include "platform/linux/TerminationSignals.h"
#include "platform/linux/UnrestrictedPermissionBackend.h"
#include "platform/x11/X11GlobalShortcuts.h"
#include "platform/x11/X11HUDWindowSystem.h"
#include "platform/x11/X11Platform.h"
#include "shell/LegacySettingsMigration.h"
#include "shell/ReleaseFeedChecker.h"
#include "shell/SingleInstance.h"
#include "shell/StatusItemController.h"
#include "ui/TimerScheduler.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

#include <cstdio>

#ifndef QUILLO_VERSION
#define QUILLO_VERSION "0.0.0"
#endif

using namespace quillo;

namespace {

QStringList absoluteFiles(const QStringList &arguments)
{
    QStringList files;
    for (const QString &argument : arguments)
        files << QFileInfo(argument).absoluteFilePath();
    return files;
}

// The socket and lock of the running instance sit next to the temporary folder, not in it: the temporary
// folder is emptied at start and at quit.
std::optional<QString> prepareFolders(QString *tempFolder)
{
    const QString temp = PrivateTempDir::defaultPath();
    const Result<QString> instance =
        PrivateTempDir::prepare(QFileInfo(temp).absolutePath() + QStringLiteral("/quillo-instance"));
    if (!instance) {
        std::fprintf(stderr, "Quillo: %s\n", qPrintable(instance.error().detail));
        return std::nullopt;
    }
    *tempFolder = temp;
    return *instance;
}

QList<WallpaperProvider::Display> wallpaperDisplays()
{
    QList<WallpaperProvider::Display> displays;
    for (const DisplayInfo &display : ScreenCatalog::displays()) {
        const QRectF &frame = display.frame;
        displays << WallpaperProvider::Display{
            display.id, QRect(qRound(frame.x() * display.scale), qRound(frame.y() * display.scale),
                              qRound(frame.width() * display.scale), qRound(frame.height() * display.scale))};
    }
    return displays;
}

// The backends of this session, owned here for the life of the program.
struct Backends
{
    std::unique_ptr<LinuxDesktopSettings> desktopSettings;
    std::unique_ptr<X11HUDWindowSystem> hud;
    std::unique_ptr<X11GlobalShortcuts> keys;
    std::unique_ptr<X11Platform> x11;
    UnrestrictedPermissionBackend permissions;
    std::unique_ptr<AutostartEntry> autostart;
    std::unique_ptr<ReleaseFeedChecker> releases;
};

void createBackends(Backends &backends)
{
    // Read in the background from here on; the interface kit and the shortcut check answer from the cache.
    backends.desktopSettings = std::make_unique<LinuxDesktopSettings>(LinuxDesktopSettings::systemSources());
    DesktopSettingsSource::install(backends.desktopSettings.get());
    backends.desktopSettings->start();
    backends.x11 = X11Platform::create();
    if (X11HUDWindowSystem::isAvailable()) {
        backends.hud = std::make_unique<X11HUDWindowSystem>();
        HUDWindowSystem::install(backends.hud.get());
        backends.keys = std::make_unique<X11GlobalShortcuts>();
    }
    backends.autostart = std::make_unique<AutostartEntry>(AutostartEntry::defaultFolder(),
                                                          QCoreApplication::applicationFilePath());
    backends.releases = std::make_unique<ReleaseFeedChecker>(
        ReleaseFeedChecker::configuredFeed(), QVersionNumber::fromString(QStringLiteral(QUILLO_VERSION)));
}

AppServices::Platform platformOf(Backends &backends, DefaultsStore &store)
{
    AppServices::Platform platform;
    platform.store = &store;
    platform.permissions = &backends.permissions;
    platform.shortcuts = backends.keys && backends.keys->available() ? backends.keys.get() : nullptr;
    platform.loginItem = backends.autostart.get();
    platform.updates = backends.releases->isUsable() ? backends.releases.get() : nullptr;
    platform.scheduler = &TimerScheduler::instance();
    platform.desktopSettings = backends.desktopSettings.get();
    if (backends.x11) {
        platform.wallpaper = &backends.x11->wallpaperSource();
        platform.wallpaperDisplays = &wallpaperDisplays;
    }
    return platform;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillo"));
    QApplication::setApplicationVersion(QStringLiteral(QUILLO_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("quillo"));
    // A tray agent: closing the last window never quits.
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setWindowIcon(StatusItemController::glyph(false));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Screenshots and screen recordings."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("files"),
                                 QStringLiteral("Image files to open in the editor."),
                                 QStringLiteral("[FILE...]"));
    parser.process(app);
    const QStringList files = absoluteFiles(parser.positionalArguments());

    QString tempFolder;
    const std::optional<QString> instanceFolder = prepareFolders(&tempFolder);
    if (!instanceFolder)
        return 1;
    SingleInstance instance(*instanceFolder);
    switch (instance.start(files)) {
    case SingleInstance::Role::handedOver:
        return 0;
    case SingleInstance::Role::failed:
        return 1;
    case SingleInstance::Role::primary:
        break;
    }
    if (PrivateTempDir::prepare(tempFolder))
        PrivateTempDir::clean(tempFolder);

    DefaultsStore store(DefaultsStore::defaultPath());
    // Before anything reads a setting.
    LegacySettingsMigration::run(store, LegacySettingsMigration::defaultLocations());

    Backends backends;
    createBackends(backends);
    AppServices services(platformOf(backends, store));
    QObject::connect(&instance, &SingleInstance::activated, &services,
                     [&services](const QStringList &handed) {
                         if (handed.isEmpty())
                             services.handleReopen();
                         else
                             services.openFiles(handed);
                     });
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &app, [&instance, &tempFolder] {
        instance.stop();
        PrivateTempDir::clean(tempFolder);
    });

    // The system's termination request takes the same path as Quit (editors with unsaved changes ask first).
    TerminationSignals termination;
    // Saved at once: the session may end before Quit completes (an editor with unsaved changes asks first).
    QObject::connect(&termination, &TerminationSignals::terminationRequested, &store, &DefaultsStore::flush);
    QObject::connect(&termination, &TerminationSignals::terminationRequested, &services,
                     [&services](int) { services.requestQuit(); });

    // The launch's one-time check for a shortcut conflict needs the desktop's table: launch once the first
    // read has landed (gsettings answers in milliseconds, and gives up after a few seconds).
    const auto launch = [&services, &files] {
        services.didFinishLaunching();
        if (!files.isEmpty())
            services.openFiles(files);
    };
    if (backends.desktopSettings->isReady())
        launch();
    else
        QObject::connect(backends.desktopSettings.get(), &DesktopSettingsSource::ready, &services, launch,
                         Qt::SingleShotConnection);
    const int status = QApplication::exec();
    HUDWindowSystem::install(nullptr);
    DesktopSettingsSource::install(nullptr);
    return status;
}
