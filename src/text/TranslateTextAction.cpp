// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/TranslateTextAction.h"

#include "core/AsyncTask.h"
#include "core/CaptureResult.h"
#include "core/TextPreferences.h"
#include "text/LineReflow.h"
#include "ui/HUDWindow.h"
#include "ui/ScreenToast.h"

namespace quillo {

TranslateTextAction::TranslateTextAction(Recognize recognize, const TextPreferences &preferences,
                                         ScreenToast &toast, QObject *parent)
    : QObject(parent), m_recognize(std::move(recognize)), m_preferences(preferences), m_toast(toast)
{
}

void TranslateTextAction::translateCapture(const std::shared_ptr<CaptureResult> &capture)
{
    const QString language = m_preferences.ocrLanguage();
    const QStringList languages = language.isEmpty() ? QStringList() : QStringList{language};
    // Only the image and the language list cross to the worker.
    auto job = [recognize = m_recognize, image = capture->image(), languages] {
        return recognize(image, false, languages, true);
    };
    thenOn(runOnWorker(std::move(job)), this,
           [this](const Result<std::optional<TextRecognizer::Result>> &answer) {
               recognized(answer ? *answer : std::nullopt);
           });
}

void TranslateTextAction::recognized(const std::optional<TextRecognizer::Result> &result)
{
    if (!result) {
        showNothingFound();
        return;
    }
    const QString text = LineReflow::reflowRecognizedLines(result->lines);
    if (text.trimmed().isEmpty()) {
        showNothingFound();
        return;
    }
    emit translateRequested(text);
}

void TranslateTextAction::showNothingFound()
{
    m_toast.show(tr("No text found"), std::nullopt, QStringLiteral("translate"), std::nullopt, {},
                 noTextToastDuration);
}

} // namespace quillo
