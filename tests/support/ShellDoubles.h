// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/AskClaudeService.h"
#include "core/CaptureResult.h"
#include "core/CaptureService.h"
#include "core/EditorService.h"
#include "core/PinService.h"
#include "core/QuickAccessService.h"
#include "core/RecordingService.h"
#include "core/ScrollingService.h"
#include "core/SettingsWindowService.h"
#include "core/TextService.h"
#include "core/UnsavedEditor.h"
#include "core/UploadService.h"
#include "core/VideoEditorService.h"
#include "platform/LoginItemBackend.h"
#include "platform/PermissionBackend.h"
#include "platform/WallpaperSource.h"
#include "shell/UpdateChecker.h"
#include "support/FakeHistoryService.h"
#include "support/FakeRecordingService.h"
#include "support/FakeService.h"
#include "support/FakeUploadService.h"

#include <QPromise>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

// Test doubles of the platform and of neighbouring services that the shell talks to. Each writes what was
// asked of it into a shared log, so that a test can check the order of calls across doubles.
namespace quillo::test {

class FakePermissionBackend final : public PermissionBackend
{
public:
    bool isGranted(Permission permission) const override
    {
        ++reads;
        return permission == Permission::screenRecording ? screenRecording : accessibility;
    }
    void request(Permission permission) override
    {
        requests << permission;
        if (grantOnRequest)
            (permission == Permission::screenRecording ? screenRecording : accessibility) = true;
    }
    std::optional<QString> settingsPage(Permission permission) const override
    {
        return permission == Permission::screenRecording ? QStringLiteral("settings://privacy/screen")
                                                         : QStringLiteral("settings://privacy/accessibility");
    }

    bool screenRecording = true;
    bool accessibility = true;
    bool grantOnRequest = false;
    mutable int reads = 0;
    QList<Permission> requests;
};

class FakeLoginItemBackend final : public LoginItemBackend
{
public:
    explicit FakeLoginItemBackend(QStringList *log = nullptr) : m_log(log) {}

    Status status() const override { return current; }
    bool registerItem(QString *error) override
    {
        return change(QStringLiteral("login:register"), Status::enabled, error);
    }
    bool unregisterItem(QString *error) override
    {
        return change(QStringLiteral("login:unregister"), Status::notRegistered, error);
    }

    Status current = Status::notRegistered;
    bool refuse = false;
    int changes = 0;

private:
    bool change(const QString &entry, Status next, QString *error)
    {
        ++changes;
        if (m_log)
            *m_log << entry;
        if (refuse) {
            if (error)
                *error = QStringLiteral("needs approval");
            return false;
        }
        current = next;
        return true;
    }

    QStringList *m_log;
};

class FakeUpdateChecker final : public UpdateChecker
{
public:
    explicit FakeUpdateChecker(QStringList *log = nullptr) : m_log(log) {}

    void setDelegate(UpdateCheckerDelegate *newDelegate) override { delegate = newDelegate; }
    void setAutomaticallyDownloadsUpdates(bool value) override { automatic = value; }
    void start() override
    {
        started = true;
        if (m_log)
            *m_log << QStringLiteral("updater:start");
    }
    void checkForUpdates() override { ++userChecks; }

    UpdateCheckerDelegate *delegate = nullptr;
    std::optional<bool> automatic;
    bool started = false;
    int userChecks = 0;

private:
    QStringList *m_log;
};

// An editor whose sheet answers with the scripted choices, in order: true = Save or Don't Save, false =
// Cancel.
class FakeEditor final : public UnsavedEditor
{
public:
    FakeEditor(QString name, bool dirty, QStringList *log) : m_name(std::move(name)), dirty(dirty), m_log(log)
    {
    }

    bool isDirty() const override { return dirty; }
    void confirmBeforeQuit(std::function<void(bool)> completion) override
    {
        *m_log << QStringLiteral("ask:") + m_name;
        pending = std::move(completion);
    }

    QString m_name;
    bool dirty;
    std::function<void(bool)> pending;

private:
    QStringList *m_log;
};

class FakeCaptureService final : public FakeService<CaptureService>
{
public:
    using FakeService::FakeService;

    void startCapture(const CaptureRequest &request) override
    {
        started << request;
        if (onStart)
            onStart(request);
    }
    bool hasOpenOverlay() const override { return overlayOpen; }
    void cancelOverlay() override { note(QStringLiteral("overlay:cancelled")); }
    bool hasLastResult() const override { return last != nullptr; }
    QFuture<Result<std::shared_ptr<CaptureResult>>> restoreLastResult(QObject *) const override
    {
        using Answer = Result<std::shared_ptr<CaptureResult>>;
        return QtFuture::makeReadyFuture(last ? Answer(last) : Answer(Error::cancelled()));
    }
    std::optional<QString> lastCaptureFile() const override { return lastFile; }
    bool isScrolling() const override { return scrolling; }

    void setLastResult(std::shared_ptr<CaptureResult> result) override
    {
        last = std::move(result);
        emit lastResultChanged();
    }
    void setLastCaptureFile(const QString &path) override
    {
        lastFile = path;
        emit lastCaptureFileChanged();
    }

    QList<CaptureRequest> started;
    // Called at each start, at once (a bench's clock stops there).
    std::function<void(const CaptureRequest &)> onStart;
    bool overlayOpen = false;
    bool scrolling = false;
    std::shared_ptr<CaptureResult> last;
    std::optional<QString> lastFile;
};

class FakeEditorService final : public FakeService<EditorService>
{
public:
    using FakeService::FakeService;

    void openEditor(std::shared_ptr<CaptureResult> result) override { opened << result; }
    QList<UnsavedEditor *> openEditors() const override { return editors; }

    QList<std::shared_ptr<CaptureResult>> opened;
    QList<UnsavedEditor *> editors;
};

class FakeScrollingService final : public FakeService<ScrollingService>
{
public:
    using FakeService::FakeService;

    bool isRunning() const override { return running; }
    void startScrolling(quint32 displayID, const QRectF &area) override
    {
        note(QStringLiteral("scrolling:start %1 %2,%3 %4x%5")
                 .arg(displayID)
                 .arg(area.x())
                 .arg(area.y())
                 .arg(area.width())
                 .arg(area.height()));
    }

    bool running = false;
};

class FakeQuickAccessService final : public FakeService<QuickAccessService>
{
public:
    using FakeService::FakeService;

    void show(std::shared_ptr<CaptureResult> result) override
    {
        note(QStringLiteral("quick-access:show"));
        shown << result;
    }
    bool hasRecentlyClosed() const override { return recentlyClosed; }
    void restoreLastClosed() override { note(QStringLiteral("quick-access:restore")); }

    void setRecentlyClosed(bool value)
    {
        recentlyClosed = value;
        emit recentlyClosedChanged();
    }

    bool recentlyClosed = false;
    QList<std::shared_ptr<CaptureResult>> shown;
};

class FakePinService final : public FakeService<PinService>
{
public:
    using FakeService::FakeService;

    void openPin(const QImage &image, std::optional<QRectF>, double, std::optional<QUuid>) override
    {
        note(QStringLiteral("pin:%1x%2").arg(image.width()).arg(image.height()));
        pinned = image;
    }
    QImage pinned;
    bool hasOpenPins() const override { return false; }
    void closePins(const QUuid &) override {}
};

class FakeTextService final : public FakeService<TextService>
{
public:
    using FakeService::FakeService;

    void warmUpRecognizer() override {}
    void readingRequested() override { note(QStringLiteral("text:prepare")); }
    void captureText(std::shared_ptr<CaptureResult>) override { note(QStringLiteral("text:capture")); }
    void translateCapture(std::shared_ptr<CaptureResult>) override { note(QStringLiteral("text:translate")); }
    void translationTargets(QObject *, std::function<void(QStringList)> done) override { done(targets); }
    QWidget *makeTranslate(const QString &) override { return new QWidget; }
    void recognizeInBackground(std::shared_ptr<GreyRows>, QObject *,
                               std::function<void(std::optional<QString>)> done) override
    {
        note(QStringLiteral("text:recognize"));
        done(std::nullopt);
    }

    QStringList targets;
};

class FakeVideoEditorService final : public FakeService<VideoEditorService>
{
public:
    using FakeService::FakeService;

    QWidget *makeVideoEditor(const QString &movieFile) override
    {
        note(QStringLiteral("video-editor:") + movieFile);
        return new QWidget;
    }
};

class FakeAskClaudeService final : public FakeService<AskClaudeService>
{
public:
    using FakeService::FakeService;

    bool hasServer() const override { return server; }
    QWidget *makeAskClaude(const QImage &image, double) override
    {
        note(QStringLiteral("ask-claude:%1x%2").arg(image.width()).arg(image.height()));
        return new QWidget;
    }
    // Each fetch answers through a promise the test settles (usageFetches), or at once with usageAnswer.
    QFuture<std::optional<ClaudeUsage>> fetchUsage() override
    {
        if (!holdUsage)
            return QtFuture::makeReadyFuture(usageAnswer);
        auto promise = std::make_shared<QPromise<std::optional<ClaudeUsage>>>();
        promise->start();
        usageFetches << promise;
        return promise->future();
    }

    std::optional<ClaudeUsage> usageAnswer;
    bool holdUsage = false;
    bool server = true;
    QList<std::shared_ptr<QPromise<std::optional<ClaudeUsage>>>> usageFetches;
};

// Writes "onboarding:<step or none>" and "settings:shortcuts|other"; the window opens while available.
class FakeSettingsWindowService final : public FakeService<SettingsWindowService>
{
public:
    using FakeService::FakeService;

    bool showSettings(std::optional<SettingsTab> tab) override
    {
        note(QStringLiteral("settings:") +
             (tab == SettingsTab::shortcuts ? QStringLiteral("shortcuts") : QStringLiteral("other")));
        return isAvailable();
    }
    bool showOnboarding(std::optional<OnboardingStep> step) override
    {
        note(QStringLiteral("onboarding:") + (step ? QString::number(int(*step)) : QStringLiteral("none")));
        return isAvailable();
    }
};

// A desktop without a picture; onWatch runs when the wallpaper provider starts watching.
class FakeWallpaperSource final : public WallpaperSource
{
public:
    std::optional<QImage> drawnWallpaper(const QString &) override { return std::nullopt; }
    std::optional<QSize> displayPixelSize(const QString &) override { return std::nullopt; }
    std::optional<QString> wallpaperFile() override { return std::nullopt; }
    void watchChanges(std::function<void()>) override
    {
        if (onWatch)
            onWatch();
    }

    std::function<void()> onWatch;
};

} // namespace quillo::test
