// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/ApplicationShell.h"
#include "core/CaptureResult.h"
#include "core/CaptureService.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <memory>
#include <optional>

namespace quillo::test {

// The application around a subsystem as a log: "lastResult", "lastCaptureURL", "pin", "videoEditor",
// "translate", "askClaude", "onboarding:permissions", "highlight 1|0"; the window registry is kept as lists.
class FakeApplicationShell final : public ApplicationShell
{
public:
    explicit FakeApplicationShell(QStringList *log = nullptr) : m_log(log) {}

    void noteWindowOpened(const void *window) override
    {
        ++windowsOpened;
        openWindows << window;
    }
    void noteWindowClosed(const void *window) override
    {
        ++windowsClosed;
        openWindows.removeAll(window);
    }
    void setWindowRole(QWidget *window, WindowRole role) override { roles.append({window, role}); }
    void setLastCapture(std::shared_ptr<CaptureResult> result) override
    {
        note(QStringLiteral("lastResult"));
        lastResults << result;
        lastResult = result;
        if (capture)
            capture->setLastResult(std::move(result));
    }
    void setLastCaptureFile(const QUrl &file) override
    {
        note(QStringLiteral("lastCaptureURL"));
        lastCaptureURL = file;
        if (capture)
            capture->setLastCaptureFile(file.toLocalFile());
    }
    void pinLastCapture() override { note(QStringLiteral("pin")); }
    void openTranslate(const QString &text) override
    {
        note(QStringLiteral("translate"));
        translated << text;
    }
    void openVideoEditor(const QString &movieFile) override
    {
        note(QStringLiteral("videoEditor"));
        videoEditors << QUrl::fromLocalFile(movieFile);
    }
    void openAskClaude(const QImage &image, double) override
    {
        note(QStringLiteral("askClaude"));
        askedAbout << image;
    }
    void showPermissionsOnboarding() override { note(QStringLiteral("onboarding:permissions")); }
    void setStatusHighlighted(bool highlighted) override
    {
        note(QStringLiteral("highlight %1").arg(highlighted));
    }

    // When set, the last capture and its file go on to it, as the composition root passes them.
    CaptureService *capture = nullptr;
    QList<const void *> openWindows;
    int windowsOpened = 0;
    int windowsClosed = 0;
    QList<QPair<QWidget *, WindowRole>> roles;
    std::shared_ptr<CaptureResult> lastResult;
    QList<std::shared_ptr<CaptureResult>> lastResults; // every one, in order
    std::optional<QUrl> lastCaptureURL;
    QStringList translated;
    QList<QUrl> videoEditors;
    QList<QImage> askedAbout;

private:
    void note(const QString &line)
    {
        if (m_log)
            *m_log << line;
    }

    QStringList *m_log;
};

} // namespace quillo::test
