// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// One editor's world for a test: settings in a temporary folder, a manual clock, dialogs the test answers
// and the real composition and clipboard.
#include "backgrounds/BackgroundRenderer.h"
#include "backgrounds/TrimCache.h"
#include "capture/ClipboardWriter.h"
#include "capture/ScreenCatalog.h"
#include "core/CapturePreferences.h"
#include "core/CaptureResult.h"
#include "core/DefaultsStore.h"
#include "core/Preferences.h"
#include "core/UnavailablePinService.h"
#include "core/UnavailableTextService.h"
#include "core/UnavailableUploadService.h"
#include "editor/EditorManager.h"
#include "editor/EditorWindowDialogs.h"
#include "editor/EditorWindowServices.h"
#include "editor/FakeEditorHost.h"
#include "support/FakeApplicationShell.h"
#include "support/FakeDisplayCatalog.h"
#include "support/FakeFileSharing.h"
#include "support/FakeHistoryService.h"
#include "support/FakeWindowSystem.h"
#include "support/ManualScheduler.h"
#include "support/ShellDoubles.h"
#include "ui/TouchInput.h"

#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <deque>

namespace quillo::test {

// Questions wait until the test answers them, as a user would.
class FakeEditorDialogs final : public EditorWindowDialogs
{
public:
    void askToSave(QWidget *window, std::function<void(SaveAnswer)> reply) override
    {
        saveQuestions.push_back({window, std::move(reply)});
    }
    void askSavePath(QWidget *, const QString &folder, const QString &name,
                     std::function<void(std::optional<QString>)> reply) override
    {
        pathQuestions.push_back({folder, name, std::move(reply)});
    }

    // Answers the oldest open save question.
    void answer(SaveAnswer answer)
    {
        ASSERT_FALSE(saveQuestions.empty());
        auto question = std::move(saveQuestions.front());
        saveQuestions.pop_front();
        question.reply(answer);
    }

    struct SaveQuestion
    {
        QWidget *window;
        std::function<void(SaveAnswer)> reply;
    };
    struct PathQuestion
    {
        QString folder;
        QString name;
        std::function<void(std::optional<QString>)> reply;
    };
    std::deque<SaveQuestion> saveQuestions;
    std::deque<PathQuestion> pathQuestions;
};

class EditorWorld
{
public:
    EditorWorld()
        : store(folder.filePath(QStringLiteral("settings.json"))), prefs(store),
          exportFolder(folder.filePath(QStringLiteral("Export")))
    {
        QStandardPaths::setTestModeEnabled(true);
        // Temporary files of copies and shares stay in this test's folder.
        QDir(folder.path()).mkdir(QStringLiteral("run"));
        QFile::setPermissions(folder.filePath(QStringLiteral("run")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", folder.filePath(QStringLiteral("run")).toLocal8Bit());
        prefs.capture().setExportLocation(exportFolder);
        // No window floats in front of the test's own windows.
        services = std::make_unique<EditorWindowServices>(EditorWindowServices{.prefs = prefs,
                                                                               .scheduler = scheduler,
                                                                               .pictures = pictures,
                                                                               .trims = trims,
                                                                               .pipeline = nullptr,
                                                                               .clipboard = clipboard,
                                                                               .uploads = uploads,
                                                                               .history = history,
                                                                               .text = text,
                                                                               .askClaude = askClaude,
                                                                               .dialogs = dialogs,
                                                                               .sampler = sampler,
                                                                               .shell = shell,
                                                                               .displays = displays,
                                                                               .touch = touch,
                                                                               .windows = windowSystem,
                                                                               .sharing = &sharing,
                                                                               .pins = &pins});
        touch.install();
        manager = std::make_unique<EditorManager>(*services);
    }

    // An editor removed during a test is deleted later; it must go while the services it uses still live.
    ~EditorWorld()
    {
        manager.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    static std::shared_ptr<CaptureResult> capture(QSize pixels = {400, 300}, double scale = 1,
                                                  QColor color = QColor(40, 120, 200))
    {
        QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
        image.fill(color);
        return CaptureResult::create(image, scale, CaptureResult::Kind::area);
    }

    QTemporaryDir folder;
    DefaultsStore store;
    Preferences prefs;
    QString exportFolder;
    ManualScheduler scheduler;
    BackgroundRenderer pictures;
    TrimCache trims;
    TouchInput touch;
    FakeWindowSystem windowSystem;
    ClipboardWriter clipboard;
    UnavailablePinService pins;
    UnavailableUploadService uploads;
    FakeHistoryService history;
    UnavailableTextService text;
    FakeAskClaudeService askClaude;
    FakeEditorDialogs dialogs;
    FakeColorSampler sampler;
    FakeFileSharing sharing;
    FakeApplicationShell shell;
    FakeDisplayCatalog displays{ScreenCatalog::displays()};
    int &windowsOpened = shell.windowsOpened;
    int &windowsClosed = shell.windowsClosed;
    std::optional<QUrl> &lastCaptureURL = shell.lastCaptureURL;
    std::unique_ptr<EditorWindowServices> services;
    std::unique_ptr<EditorManager> manager;
};

} // namespace quillo::test
