// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/CaptureRequest.h"
#include "core/Error.h"
#include "core/Service.h"

#include <QFuture>

#include <QString>

#include <memory>
#include <optional>

namespace quillo {

class CaptureResult;

// The capture coordinator and its selection overlay.
class CaptureService : public Service
{
    Q_OBJECT

public:
    using Service::Service;

    virtual void startCapture(const CaptureRequest &request) = 0;
    // Whether the request would do something in this build (a recording needs the recorder, and so on);
    // announced through availabilityChanged.
    virtual bool canServe(const CaptureRequest &request) const
    {
        (void)request;
        return isAvailable();
    }
    virtual bool hasOpenOverlay() const = 0;
    // Finishes the open overlay with "cancelled".
    virtual void cancelOverlay() = 0;
    // Whether there is a last capture to pin.
    virtual bool hasLastResult() const = 0;
    // The last capture: at once while it is in memory, else read back from its file on a worker; context's
    // thread finishes the reading.
    virtual QFuture<Result<std::shared_ptr<CaptureResult>>> restoreLastResult(QObject *context) const = 0;
    // The file the last capture was saved to, none before the first saved one.
    virtual std::optional<QString> lastCaptureFile() const = 0;
    // The capture that became the last one (the pipeline's or an annotated one), and the file a capture was
    // last written to; each announces a real change only.
    virtual void setLastResult(std::shared_ptr<CaptureResult> result) = 0;
    virtual void setLastCaptureFile(const QString &path) = 0;
    // A scrolling capture is running.
    virtual bool isScrolling() const = 0;

signals:
    void lastResultChanged();
    void lastCaptureFileChanged();
    void scrollingChanged();
};

} // namespace quillo
