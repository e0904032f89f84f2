// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/AppServices.h"
#include "app/PlatformFactory.h"
#include "platform/linux/AutostartEntry.h"
#include "core/DefaultsStore.h"
#include "platform/HUDWindowSystem.h"
#include "shell/LegacySettingsMigration.h"
#include "shell/PermissionManager.h"
#include "core/PrivateTempDir.h"
#include "shell/ReleaseFeedChecker.h"
#include "capture/ScreenCatalog.h"
#include "shell/SingleInstance.h"
#include "shell/StatusItemController.h"
#include "platform/linux/TerminationSignals.h"
#include "ui/TimerScheduler.h"
#include "platform/linux/UnrestrictedPermissionBackend.h"
#include "backgrounds/WallpaperProvider.h"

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
    QString error;
    const QString temp = PrivateTempDir::defaultPath();
    const std::optional<QString> instance =
        PrivateTempDir::prepare(QFileInfo(temp).absolutePath() + QStringLiteral("/quillo-instance"), &error);
    if (!instance) {
        std::fprintf(stderr, "Quillo: %s\n", qPrintable(error));
        return std::nullopt;
    }
    *tempFolder = temp;
    return instance;
}

QList<WallpaperProvider::Display> wallpaperDisplays()
{
    QList<WallpaperProvider::Display> displays;
    for (const DisplayInfo &display : ScreenCatalog::displays())
        displays << WallpaperProvider::Display{display.id, display.name};
    return displays;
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

    const PlatformFactory::Platform backends = PlatformFactory::create();
    HUDWindowSystem::install(backends.hudWindowSystem);
    UnrestrictedPermissionBackend permissionBackend;
    AutostartEntry autostart(AutostartEntry::defaultFolder(), QCoreApplication::applicationFilePath());
    ReleaseFeedChecker releases(ReleaseFeedChecker::configuredFeed(),
                                QVersionNumber::fromString(QStringLiteral(QUILLO_VERSION)));

    AppServices::Platform platform;
    platform.store = &store;
    platform.permissions = &permissionBackend;
    platform.shortcuts = backends.globalShortcuts;
    platform.loginItem = &autostart;
    platform.updates = releases.isUsable() ? &releases : nullptr;
    platform.scheduler = &TimerScheduler::instance();

    NeighbourServices neighbours;
    std::unique_ptr<WallpaperProvider> wallpaper;
    AppServices *servicesPointer = nullptr;
    if (backends.wallpaper) {
        wallpaper = std::make_unique<WallpaperProvider>(
            *backends.wallpaper,
            [&servicesPointer] {
                return servicesPointer && servicesPointer->permissions().screenRecording();
            },
            &wallpaperDisplays);
        neighbours.startWallpaper = [&wallpaper] { wallpaper->start(); };
    }

    AppServices services(platform, neighbours);
    servicesPointer = &services;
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
    QObject::connect(&termination, &TerminationSignals::terminationRequested, &services,
                     [&services](int) { services.requestQuit(); });

    services.didFinishLaunching();
    if (!files.isEmpty())
        services.openFiles(files);
    const int status = QApplication::exec();
    HUDWindowSystem::install(nullptr);
    return status;
}
