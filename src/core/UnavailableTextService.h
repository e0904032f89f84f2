// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/TextService.h"
#include "core/UnavailableNotice.h"

namespace quillo {

// Text recognition is not part of this build: never available, and each request is noted once in the log.
class UnavailableTextService final : public TextService
{
    Q_OBJECT

public:
    using TextService::TextService;

    bool isAvailable() const override { return false; }
    void warmUpRecognizer() override;
    void captureText(std::shared_ptr<CaptureResult> capture) override;
    void translateCapture(std::shared_ptr<CaptureResult> capture) override;
    void translationTargets(QObject *context, std::function<void(QStringList)> done) override;
    QWidget *makeTranslate(const QString &text) override;
    void recognizeInBackground(std::shared_ptr<GreyRows> rows, QObject *context,
                               std::function<void(std::optional<QString>)> done) override;

private:
    UnavailableNotice m_notice{"text recognition"};
};

} // namespace quillo
