// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/AppServices.h"
#include "app/ApplicationController.h"
#include "app/PlatformFactory.h"
#include "backgrounds/WallpaperProvider.h"
#include "capture/ScreenCatalog.h"
#include "core/DefaultsStore.h"
#include "core/Logging.h"
#include "core/PrivateTempDir.h"
#include "platform/linux/AutostartEntry.h"
#include "platform/linux/CanberraSoundPlayer.h"
#include "platform/linux/LinuxFileSharing.h"
#include "platform/linux/TerminationSignals.h"
#include "platform/linux/UnrestrictedPermissionBackend.h"
#include "shell/LegacySettingsMigration.h"
#include "shell/ReleaseFeedChecker.h"
#include "shell/SingleInstance.h"
#include "shell/StatusItemController.h"
#include "ui/KitAppearance.h"
#include "ui/TimerScheduler.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QGuiApplication>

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
        qCCritical(lcApp).noquote() << QStringLiteral("Quillo: %1").arg(instance.error().detail);
        return std::nullopt;
    }
    *tempFolder = temp;
    return *instance;
}

QList<WallpaperProvider::Display> wallpaperDisplays()
{
    QList<WallpaperProvider::Display> displays;
    for (const DisplayInfo &display : ScreenCatalog::displays())
        displays << WallpaperProvider::Display{display.id, display.name};
    return displays;
}

// What the session offers beyond the display server's backends, owned here for the life of the program.
struct SessionServices
{
    UnrestrictedPermissionBackend permissions;
    LinuxFileSharing sharing;
    CanberraSoundPlayer sounds;
    AutostartEntry autostart{AutostartEntry::defaultFolder(), QCoreApplication::applicationFilePath()};
    ReleaseFeedChecker releases{ReleaseFeedChecker::configuredFeed(),
                                QVersionNumber::fromString(QStringLiteral(QUILLO_VERSION))};
};

AppServices::Platform platformOf(const PlatformFactory::Platform &backends, SessionServices &session,
                                 DefaultsStore &store, const QString &tempFolder)
{
    AppServices::Platform platform;
    platform.store = &store;
    platform.capabilities = backends.capabilities;
    platform.permissions = &session.permissions;
    platform.shortcuts = backends.globalShortcuts;
    platform.loginItem = &session.autostart;
    platform.updates = session.releases.isUsable() ? &session.releases : nullptr;
    platform.scheduler = &TimerScheduler::instance();
    platform.desktopSettings = backends.desktopSettings;
    if (backends.wallpaper) {
        platform.wallpaper = backends.wallpaper;
        platform.wallpaperDisplays = &wallpaperDisplays;
    }
    platform.screenGrab = backends.screenGrab;
    platform.windowList = backends.windowList;
    platform.hudWindows = backends.windowSystem;
    platform.keyMonitor = backends.keyMonitor;
    platform.scroller = backends.scrollPoster;
    platform.sounds = &session.sounds;
    platform.temporaryFolder = tempFolder;
    platform.sharing = &session.sharing;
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
    parser.setApplicationDescription(
        QCoreApplication::translate("main", "Screenshots and screen recordings."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("files"),
                                 QCoreApplication::translate("main", "Image files to open in the editor."),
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

    // The backends, chosen once.
    const PlatformFactory::Platform backends = PlatformFactory::create();
    // Every window, Qt's own controls included, takes the kit's look and follows the desktop's scheme.
    KitAppearance appearance(backends.desktopSettings);
    appearance.install();
    SessionServices session;

    AppServices services(platformOf(backends, session, store, tempFolder));
    QObject::connect(&instance, &SingleInstance::activated, &services,
                     [&services](const QStringList &handed) {
                         if (handed.isEmpty())
                             services.controller().handleReopen();
                         else
                             services.controller().openFiles(handed);
                     });
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &app, [&instance, &tempFolder] {
        instance.stop();
        PrivateTempDir::clean(tempFolder);
    });

    TerminationSignals termination;
    // Saved at once: the session may end before Quit completes (an editor with unsaved changes asks first).
    QObject::connect(&termination, &TerminationSignals::terminationRequested, &store, &DefaultsStore::flush);
    // The system's termination request takes the same path as Quit (editors with unsaved changes ask first).
    QObject::connect(&termination, &TerminationSignals::terminationRequested, &services,
                     [&services](int) { services.controller().requestQuit(); });

    services.didFinishLaunching();
    if (!files.isEmpty())
        services.controller().openFiles(files);
    return QApplication::exec();
}
