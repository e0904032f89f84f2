// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/UnavailableTextService.h"

namespace quillo {

void UnavailableTextService::warmUpRecognizer()
{
    // Part of every launch: nothing to say.
}

void UnavailableTextService::captureText(std::shared_ptr<CaptureResult>)
{
    m_notice.note();
}

void UnavailableTextService::translateCapture(std::shared_ptr<CaptureResult>)
{
    m_notice.note();
}

void UnavailableTextService::translationTargets(QObject *context, std::function<void(QStringList)> done)
{
    (void)context;
    done({});
}

QWidget *UnavailableTextService::makeTranslate(const QString &text)
{
    (void)text;
    m_notice.note();
    return nullptr;
}

// Nothing to read with: the answer is none, at once.
void UnavailableTextService::recognizeInBackground(std::shared_ptr<GreyRows> rows, QObject *context,
                                                   std::function<void(std::optional<QString>)> done)
{
    (void)rows;
    (void)context;
    done(std::nullopt);
}

} // namespace quillo
