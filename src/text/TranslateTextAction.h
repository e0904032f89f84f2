// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "text/TextRecognizer.h"

#include <QImage>
#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace quillo {

class CaptureResult;
class ScreenToast;
class TextPreferences;

// Translate Text: recognises the text of a captured area on a worker, rebuilds its paragraphs and asks for a
// translate window with it, or shows "No text found". It saves, copies and records nothing.
class TranslateTextAction : public QObject
{
    Q_OBJECT

public:
    // TextRecognizer::recognize, or a double; called on a worker thread.
    using Recognize = std::function<std::optional<TextRecognizer::Result>(
        const QImage &image, bool fast, const QStringList &languages, bool keepLineBreaks)>;

    // The tags of the languages the installed translation pairs translate from; blocks, called on a worker.
    using SourceLanguages = std::function<QStringList()>;

    static constexpr double noTextToastDuration = 2.2;

    TranslateTextAction(Recognize recognize, SourceLanguages sources, const TextPreferences &preferences,
                        ScreenToast &toast, QObject *parent = nullptr);

    void translateCapture(const std::shared_ptr<CaptureResult> &capture);

signals:
    // Text was found: open a translate window for it (the reflowed text, untrimmed).
    void translateRequested(const QString &text);

private:
    void recognized(const std::optional<TextRecognizer::Result> &result);
    void showNothingFound();

    Recognize m_recognize;
    SourceLanguages m_sources;
    const TextPreferences &m_preferences;
    ScreenToast &m_toast;
};

} // namespace quillo
