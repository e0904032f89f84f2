// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/TextService.h"
#include "text/CaptureText.h"
#include "text/EngineTranslator.h"
#include "text/TextEngineKeeper.h"
#include "text/TranslateTextAction.h"

#include <QFuture>
#include <QList>
#include <QPointer>
#include <QThreadPool>

#include <atomic>
#include <memory>

namespace quillo {

class Scheduler;
class ScreenToast;
class TextPreferences;
class TranslationEngine;
class WindowSystem;

// Text recognition and translation on this device: the launch-time warm-up, Capture Text and Translate Text
// with its windows.
class OnDeviceTextService final : public TextService
{
    Q_OBJECT

public:
    struct Dependencies
    {
        TextPreferences &prefs;
        ScreenToast &toast;
        Scheduler &scheduler;
        WindowSystem &windowSystem; // places the translate window
        std::shared_ptr<TranslationEngine> translation;
        CaptureText::OpenUrl openUrl = {};
        // Milliseconds of a monotonic clock for the engines' idle time; none: the system's.
        std::function<qint64()> clock = {};
    };

    explicit OnDeviceTextService(Dependencies dependencies, QObject *parent = nullptr);
    ~OnDeviceTextService() override;

    bool isAvailable() const override { return true; }
    // Loads the engine the first recognition needs on a thread of its own at the lowest priority (nothing
    // waits for it) and from then on ends the engines left unused (TextEngineKeeper).
    void warmUpRecognizer() override;
    // Loads the engines of the reading language beside the kept one while the user selects.
    void readingRequested() override;
    void captureText(std::shared_ptr<CaptureResult> capture) override;
    // Recognises on a worker; text found arrives as translateRequested, none as the "No text found" toast.
    void translateCapture(std::shared_ptr<CaptureResult> capture) override;
    void translationTargets(QObject *context, std::function<void(QStringList)> done) override;
    QWidget *makeTranslate(const QString &text) override;
    // Reads on up to indexingThreads threads at idle priority; once no reading has been asked for during
    // indexingEnginesKept after the last one ended, their engines are ended and their memory given back
    // (a tall page's reading leaves tens of megabytes that would otherwise wait for the engines' sweep).
    void recognizeInBackground(std::shared_ptr<GreyRows> rows, QObject *context,
                               std::function<void(std::optional<QString>)> done) override;

    static constexpr int indexingThreads = 3;
    static constexpr qint64 indexingEnginesKept = 10000;

    // The last Capture Text run (finished when there was none).
    QFuture<void> lastCapture() const { return m_lastCapture; }

    // The on-device translator, for the settings' list of target languages.
    Translator &translator() { return m_translator; }

signals:
    // Translate Text found text: the shell opens a new translate window for it (makeTranslate).
    void translateRequested(const QString &text);

private:
    void readingEnded();
    void releaseIndexingEngines();

    TextPreferences &m_prefs;
    Scheduler &m_scheduler;
    WindowSystem &m_windowSystem;
    CaptureText m_captureText;
    EngineTranslator m_translator;
    TranslateTextAction m_translate;
    // The windows use the translator, so none outlives it.
    QList<QPointer<QWidget>> m_translateWindows;
    QThreadPool m_background;
    QThreadPool m_indexing;      // the history's readings, one at a time, each with its helpers
    int m_readings = 0;          // asked for and not yet answered
    quint64 m_readingsAsked = 0; // ever
    std::shared_ptr<std::atomic<bool>> m_stopIndexing = std::make_shared<std::atomic<bool>>(false);
    TextEngineKeeper m_engines;
    QFuture<void> m_lastCapture;
};

} // namespace quillo
