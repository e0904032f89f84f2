// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/AgentEntry.h"
#include "app/AppServices.h"
#include "app/AppShell.h"
#include "app/ApplicationController.h"
#include "app/CommandLine.h"
#include "app/PlatformFactory.h"
#include "core/DefaultsStore.h"
#include "core/Logging.h"
#include "core/PrivateTempDir.h"
#include "platform/FreedMemory.h"
#include "platform/linux/TerminationSignals.h"
#include "shell/LegacySettingsMigration.h"
#include "shell/ReleaseFeedChecker.h"
#include "shell/SingleInstance.h"
#include "shell/StatusItemController.h"
#include "ui/KitAppearance.h"
#include "ui/TimerScheduler.h"

#include <QApplication>
#include <QGuiApplication>
#include <QTimer>

#include <cstdio>
#include <type_traits>

#ifndef QUILLO_VERSION
#define QUILLO_VERSION "0.0.0"
#endif

using namespace quillo;

namespace {

std::optional<QString> prepareFolders(QString *tempFolder)
{
    const QString temp = PrivateTempDir::defaultPath();
    const Result<QString> instance = PrivateTempDir::prepare(PrivateTempDir::instancePath());
    if (!instance) {
        qCCritical(lcApp).noquote() << QStringLiteral("Quillo: %1").arg(instance.error().detail);
        return std::nullopt;
    }
    *tempFolder = temp;
    return *instance;
}

} // namespace

extern "C" Q_DECL_EXPORT int quillo_agent_main(int argc, char **argv);
static_assert(std::is_same_v<decltype(&quillo_agent_main), AgentEntry::Main>);

int quillo_agent_main(int argc, char **argv)
{
    FreedMemory::fixThresholds();
    QCoreApplication::setApplicationName(QStringLiteral("Quillo"));
    QCoreApplication::setApplicationVersion(QStringLiteral(QUILLO_VERSION));
    // The launcher has answered help, version and usage errors, and found no running instance to take the
    // request; one may have started since, and claim() hands over to it.
    const CommandLine line = CommandLine::parse(argc, argv);
    if (line.outcome != CommandLine::Outcome::run)
        return 2;
    const QStringList &files = line.files;

    QString tempFolder;
    const std::optional<QString> instanceFolder = prepareFolders(&tempFolder);
    if (!instanceFolder)
        return 1;
    SingleInstance instance(*instanceFolder);
    switch (instance.claim(line.handOverMessage())) {
    case SingleInstance::Role::handedOver:
        // The running instance took the request, or said why it cannot carry it out.
        return CommandLine::handedOver(instance.refusal());
    case SingleInstance::Role::failed:
        return 1;
    case SingleInstance::Role::primary:
        break;
    }

    QApplication app(argc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral("app.quillo.Quillo"));
    // A tray agent: closing the last window never quits.
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setWindowIcon(StatusItemController::glyph(false));
    instance.listen();
    for (const QString &folder : {tempFolder, PrivateTempDir::diskPath()}) {
        if (PrivateTempDir::prepare(folder))
            PrivateTempDir::clean(folder);
    }

    DefaultsStore store(DefaultsStore::defaultPath());
    // Before anything reads a setting.
    LegacySettingsMigration::run(store, LegacySettingsMigration::defaultLocations());

    // The backends and the desktop's services, chosen once.
    const PlatformFacilities platform = PlatformFactory::create();
    // Every window, Qt's own controls included, takes the kit's look and follows the desktop's scheme.
    KitAppearance appearance(platform.desktopSettings);
    appearance.install();
    ReleaseFeedChecker releases(ReleaseFeedChecker::configuredFeed(),
                                QVersionNumber::fromString(QStringLiteral(QUILLO_VERSION)));

    AppServices services(platform, {.store = &store,
                                    .scheduler = &TimerScheduler::instance(),
                                    .updates = releases.isUsable() ? &releases : nullptr,
                                    .temporaryFolder = tempFolder});
    // A decided quit always ends the loop: every window is asked to close (each keeps what it must), but one
    // that only hides or refuses (the history window) cannot keep the process alive as Qt's quit lets it.
    QObject::connect(&services.shell(), &AppShell::quitDecided, &app, [] {
        QApplication::closeAllWindows();
        QCoreApplication::exit(0);
    });
    QObject::connect(&instance, &SingleInstance::activated, &services,
                     [&services](const QStringList &handed) {
                         if (handed.isEmpty())
                             services.controller().handleReopen();
                         else
                             services.controller().openFiles(handed);
                     });
    QObject::connect(
        &instance, &SingleInstance::commandReceived, &services,
        [&services](const RemoteCommand &command) { services.shell().runRemoteCommand(command); });
    instance.setCommandCheck(
        [&services](const RemoteCommand &command) { return services.shell().commandRefusal(command); });
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &app, [&instance, &tempFolder] {
        instance.stop();
        PrivateTempDir::clean(tempFolder);
        PrivateTempDir::clean(PrivateTempDir::diskPath());
    });

    TerminationSignals termination;
    // Saved at once: the session may end before Quit completes (an editor with unsaved changes asks first).
    QObject::connect(&termination, &TerminationSignals::terminationRequested, &store, &DefaultsStore::flush);
    // The system's termination request takes the same path as Quit (editors with unsaved changes ask first).
    QObject::connect(&termination, &TerminationSignals::terminationRequested, &services,
                     [&services](int) { services.shell().requestQuit(); });

    services.shell().didFinishLaunching();
    if (!files.isEmpty())
        services.controller().openFiles(files);
    // No instance ran: this one carries the request out once it is up.
    if (line.command)
        QTimer::singleShot(0, &services, [&services, &line] {
            const QString refusal = services.shell().commandRefusal(*line.command);
            if (refusal.isEmpty())
                services.shell().runRemoteCommand(*line.command);
            else
                std::fprintf(stderr, "quillo: %s\n", qPrintable(refusal));
        });
    return QApplication::exec();
}
