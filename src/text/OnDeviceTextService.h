// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/TextService.h"
#include "core/UnavailableNotice.h"
#include "text/CaptureText.h"

#include <QFuture>
#include <QThreadPool>

namespace quillo {

class ScreenToast;
class TextPreferences;

// Text recognition on this device: the launch-time warm-up and Capture Text. Translation and Ask Claude
// are not part of it yet and answer as unavailable (one log line).
class OnDeviceTextService final : public TextService
{
    Q_OBJECT

public:
    OnDeviceTextService(const TextPreferences &prefs, ScreenToast &toast, CaptureText::OpenUrl openUrl = {},
                        QObject *parent = nullptr);
    ~OnDeviceTextService() override;

    bool isAvailable() const override { return true; }
    // On a thread of its own at the lowest priority; nothing waits for it.
    void warmUpRecognizer() override;
    void captureText(std::shared_ptr<CaptureResult> capture) override;
    void translateCapture(std::shared_ptr<CaptureResult> capture) override;
    QWidget *makeTranslate(const QString &text) override;
    QWidget *makeAskClaude(const QImage &image, double scale) override;

    // The last Capture Text run (finished when there was none).
    QFuture<void> lastCapture() const { return m_lastCapture; }

private:
    CaptureText m_captureText;
    QThreadPool m_background;
    QFuture<void> m_lastCapture;
    UnavailableNotice m_notice{"translation and Ask Claude"};
};

} // namespace quillo
