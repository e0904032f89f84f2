// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "capture/KeptCapture.h"
#include "core/CaptureResult.h"
#include "core/Error.h"

#include <QFuture>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>

namespace quillo {

// The last capture, for "Pin last capture", kept without its pixels once it has settled: a tall scrolling
// capture is hundreds of megabytes, and the agent would otherwise hold it for the rest of its life. The
// capture is held whole only until its saved file arrives (the pipeline saves it just after making it the
// last one), or, when none comes, until the delay has passed; it is then kept as a KeptCapture (its saved
// PNG, else a private PNG written on a worker); a pin shows the image alone, so no original is kept. Main
// thread only.
class LastCapture final : public QObject
{
    Q_OBJECT

public:
    using Folder = std::function<Result<QString>()>;

    // folder: the private temporary folder for the files written here.
    LastCapture(Folder folder, std::chrono::milliseconds delay, QObject *parent = nullptr);
    ~LastCapture() override;

    bool has() const { return m_held || m_kept; }
    // Replaces the last capture; false when this very capture is still held whole.
    bool set(std::shared_ptr<CaptureResult> result);
    // A capture was written to path: when it is the held one's saved file, it is kept by that file now.
    void fileSaved(const QString &path);
    // The capture itself while held or alive elsewhere, else read back from its file on a worker.
    QFuture<Result<std::shared_ptr<CaptureResult>>> restore(QObject *context) const;

private:
    void settle();

    Folder m_folder;
    QTimer m_settleTimer;
    std::shared_ptr<CaptureResult> m_held;
    // Shared with a restore under way: replacing the last capture must not end the reading back.
    std::shared_ptr<KeptCapture> m_kept;
};

} // namespace quillo
