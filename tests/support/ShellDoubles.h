// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/LoginItemBackend.h"
#include "platform/PermissionBackend.h"
#include "core/UnsavedEditor.h"
#include "shell/UpdateChecker.h"

#include <QString>
#include <QStringList>

#include <functional>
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

} // namespace quillo::test
