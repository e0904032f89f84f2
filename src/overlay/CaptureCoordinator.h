// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "capture/CaptureFailure.h"
#include "core/CaptureService.h"
#include "overlay/CaptureCollaborators.h"
#include "overlay/CaptureOffer.h"
#include "overlay/CaptureTasks.h"
#include "overlay/LastCapture.h"
#include "overlay/OverlayOutcome.h"

#include <QPointer>

#include <memory>
#include <optional>

namespace quillo {

class OverlaySession;

// The one place where a capture request becomes a capture: the global shortcuts and the status menu hand it
// their requests; it opens the selection overlay with the matching intent or captures at once (fullscreen,
// previous area, self-timer), routes the overlay's single outcome to a capture task, the recorder or the
// scrolling capture, and reports failures. Idle, selecting (a session is open) or counting down (the
// self-timer runs). Main thread only; one instance for the process.
class CaptureCoordinator final : public CaptureService
{
    Q_OBJECT

public:
    explicit CaptureCoordinator(CaptureCollaborators collaborators, QObject *parent = nullptr);
    ~CaptureCoordinator() override;

    bool isAvailable() const override { return true; }
    bool canServe(const CaptureRequest &request) const override;
    // Whether a confirmed selection can be used for intent in this build.
    bool intentAvailable(OverlayIntent intent) const;
    void startCapture(const CaptureRequest &request) override;
    bool hasOpenOverlay() const override { return m_session != nullptr; }
    void cancelOverlay() override;
    bool hasLastResult() const override { return m_lastResult.has(); }
    QFuture<Result<std::shared_ptr<CaptureResult>>> restoreLastResult(QObject *context) const override;
    std::optional<QString> lastCaptureFile() const override { return m_lastCaptureFile; }
    bool isScrolling() const override;

    void setLastResult(std::shared_ptr<CaptureResult> result) override;
    void setLastCaptureFile(const QString &path) override;

    // Logs the failure, then sounds the alert, or leads to the permissions step when screen recording is
    // not granted.
    void captureFailed(const CaptureFailure &failure);

    OverlaySession *session() const { return m_session; }
    // How long the notice of an overlay closed by another program's grab stays: long enough to read it.
    static constexpr double refusalNoticeSeconds = 4;
    bool isCountingDown() const { return m_tasks.isCountingDown(); }

private:
    void openOverlay(const CaptureRequest &request, OverlayIntent intent, OverlayModel::Mode mode,
                     bool freeze, bool allInOne);
    void startAllInOne();
    void startPreviousArea();
    void allInOneModeChosen(CaptureMode mode, const DisplayInfo &barDisplay);
    void intentChosen(OverlayIntent intent);
    void handleOutcome(const OverlayOutcome &outcome);
    void inputRefused(WindowSystem::InputGrant refusal);
    void routeArea(const OverlayOutcome::Area &area, OverlaySession *session);
    void routeWindow(const CapturableWindow &window, bool shadow, OverlayIntent intent);
    std::optional<DisplayInfo> displayUnderMouse() const;
    QList<DisplayInfo> displays() const;

    CaptureCollaborators m_c;
    CaptureOffer m_offer;
    CaptureTasks m_tasks;
    QPointer<OverlaySession> m_session;
    std::optional<CaptureRequest> m_activeRequest;
    std::optional<QString> m_frontApp;
    LastCapture m_lastResult;
    std::optional<QString> m_lastCaptureFile;
};

} // namespace quillo
