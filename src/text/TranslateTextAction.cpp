// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/TranslateTextAction.h"

#include "core/AsyncTask.h"
#include "core/CaptureResult.h"
#include "core/TextPreferences.h"
#include "text/LineReflow.h"
#include "text/OcrLanguages.h"
#include "ui/HUDWindow.h"
#include "ui/ScreenToast.h"

#include <QLocale>

namespace quillo {

TranslateTextAction::TranslateTextAction(Recognize recognize, SourceLanguages sources,
                                         const TextPreferences &preferences, ScreenToast &toast,
                                         QObject *parent)
    : QObject(parent), m_recognize(std::move(recognize)), m_sources(std::move(sources)),
      m_preferences(preferences), m_toast(toast)
{
}

void TranslateTextAction::translateCapture(const std::shared_ptr<CaptureResult> &capture)
{
    // Only the image, the chosen language and the locale cross to the worker, which asks for the sources.
    auto job = [recognize = m_recognize, sources = m_sources, image = capture->image(),
                chosen = m_preferences.ocrLanguage(), locale = QLocale().name()] {
        // Besides the desktop's language, every language translation takes text from.
        const QStringList languages =
            OcrLanguages::readingLanguages(chosen, locale, sources ? sources() : QStringList());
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
