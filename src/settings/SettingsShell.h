// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

namespace quillo {

class AskClaudeService;
class Service;
class ShortcutService;
class UploadService;

// What the settings pages reach outside the settings themselves: the application's window registry, the
// status item, sounds, updates and the desktop's file choosers. The composition root implements it over the
// shell's services; tests pass a double. Main thread only.
class SettingsShell : public QObject
{
    Q_OBJECT

public:
    // The subsystems whose settings the pages show before they are part of every build.
    enum class Subsystem { history, uploads, recording, videoEditor, askClaude };

    using QObject::QObject;

    // The service of a subsystem: its controls are live only while it is available.
    virtual Service &subsystem(Subsystem which) = 0;

    // The registry of open application windows.
    virtual void noteWindowOpened(const void *window) = 0;
    virtual void noteWindowClosed(const void *window) = 0;

    // Installs or removes the status item at once.
    virtual void setStatusItemVisible(bool visible) = 0;
    // The capture sound now chosen, when sounds are on.
    virtual void playShutterSound() = 0;
    // A check the user asked for; nothing before the updater has started.
    virtual void checkForUpdates() = 0;
    // False when this build has no release feed: no check can ever be made.
    virtual bool canCheckForUpdates() const = 0;
    // The application's version and build; empty when unknown.
    virtual QString applicationVersion() const = 0;
    virtual QString buildNumber() const = 0;

    // Modal choosers: the chosen absolute path, none when cancelled.
    virtual std::optional<QString> chooseFolder(QWidget *parent, const QString &start) = 0;
    virtual std::optional<QString> chooseImageFile(QWidget *parent, const QString &start) = 0;
    // Shows a folder in the file manager; the outcome is not reported.
    virtual void openFolder(const QString &path) = 0;

    // The pages of the shortcuts, screenshots and advanced settings.
    virtual ShortcutService &shortcuts() = 0;
    // The Cloud page's uploader, provider and account key.
    virtual UploadService &uploads() = 0;
    // The Claude page's question quota.
    virtual AskClaudeService &askClaude() = 0;
    virtual void showHistory() = 0;
    // Forgets which one-time warnings were shown, so that they show again.
    virtual void resetWarnings() = 0;
    // The languages text recognition offers and translation can target, as identifiers ("de", "en-US").
    // Asking may start a fresh load in the background, whose answer the next ask returns.
    virtual QStringList recognitionLanguages() = 0;
    virtual QStringList translationTargets() = 0;
    // Whether clicks and keys in other programs can be observed (not in a Wayland session): click
    // highlights, keystrokes and auto-zoom need them.
    virtual bool observesInput() const { return true; }
};

} // namespace quillo
