// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "capture/PostProcessor.h"
#include "text/SecretDetector.h"

#include <QHash>
#include <QObject>
#include <QUuid>

namespace quillo {

class ScreenToast;
class TextPreferences;

// The pipeline's first post-processor: with automatic redaction on, every secret (and face, when asked) of
// a new screenshot is pixelated before anything is saved, copied or shown, in the image and in the original
// alike, so that no unredacted copy is kept; a toast says how many items and which kinds when the pipeline
// announces it. Recordings are left alone. Detection runs on workers.
class AutoRedactProcessor : public QObject, public PostProcessor
{
    Q_OBJECT

public:
    AutoRedactProcessor(const TextPreferences &prefs, ScreenToast &toast, QObject *parent = nullptr);

    QFuture<void> process(const std::shared_ptr<CaptureResult> &result) override;
    // The toast of what process() covered in this result; nothing when it covered nothing.
    void announce(const std::shared_ptr<CaptureResult> &result) override;

    // "Redacted 1 item", "Redacted 3 items".
    static QString title(qsizetype count);
    // The distinct kinds, in code-point order, joined by ", ".
    static QString detail(const QList<SecretDetector::Match> &regions);

private:
    struct Notice
    {
        QString title;
        QString detail;
    };

    const TextPreferences &m_prefs;
    ScreenToast &m_toast;
    // Of results processed and not yet announced.
    QHash<QUuid, Notice> m_notices;
};

} // namespace quillo
