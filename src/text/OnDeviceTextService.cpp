// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/OnDeviceTextService.h"

#include "core/CaptureResult.h"
#include "core/GreyRows.h"
#include "core/TextPreferences.h"
#include "platform/FreedMemory.h"
#include "text/TextEngineModule.h"
#include "text/TextRecognizer.h"
#include "text/TranslateModel.h"
#include "text/TranslateWindow.h"
#include "ui/Scheduler.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace quillo {

namespace {

std::function<qint64()> monotonic(std::function<qint64()> clock)
{
    if (clock)
        return clock;
    return [timer = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }()] { return timer.elapsed(); };
}

// The languages Translate Text reads in beside the desktop's; the engine is kept by the reader, which may
// still run on a worker when the service is gone.
TranslateTextAction::SourceLanguages translationSources(std::shared_ptr<TranslationEngine> engine)
{
    return [engine = std::move(engine)] {
        return engine ? EngineTranslator::sourceLanguages(*engine) : QStringList();
    };
}

} // namespace

OnDeviceTextService::OnDeviceTextService(Dependencies dependencies, QObject *parent)
    : TextService(parent), m_prefs(dependencies.prefs), m_scheduler(dependencies.scheduler),
      m_windowSystem(dependencies.windowSystem),
      m_captureText(dependencies.prefs, dependencies.toast, std::move(dependencies.openUrl)),
      m_translator(dependencies.translation),
      m_translate(&TextRecognizer::recognize, translationSources(std::move(dependencies.translation)),
                  dependencies.prefs, dependencies.toast),
      m_engines({dependencies.prefs, dependencies.scheduler, monotonic(std::move(dependencies.clock)),
                 m_background}),
      m_lastCapture(QtFuture::makeReadyFuture())
{
    m_background.setMaxThreadCount(1);
    m_background.setThreadPriority(QThread::LowestPriority);
    // SCHED_IDLE on Linux: the history's backlog takes only what nothing else wants.
    // A tall page's bands on a few threads, so it is read in a minute or two, not in several; each band read
    // at once adds about 55 MB while it is read (its engine and the page layout's working memory).
    m_indexing.setMaxThreadCount(std::clamp(QThread::idealThreadCount(), 1, indexingThreads));
    m_indexing.setThreadPriority(QThread::IdlePriority);
    connect(&m_translate, &TranslateTextAction::translateRequested, this,
            &OnDeviceTextService::translateRequested);
}

OnDeviceTextService::~OnDeviceTextService()
{
    for (const QPointer<QWidget> &window : std::as_const(m_translateWindows))
        delete window.data();
    m_background.clear();
    m_background.waitForDone();
    m_indexing.clear();
    // A reading under way ends at its next band instead of reading the rest of a tall page.
    *m_stopIndexing = true;
    m_indexing.waitForDone();
}

void OnDeviceTextService::warmUpRecognizer()
{
    m_engines.start();
}

void OnDeviceTextService::readingRequested()
{
    const QString language = m_prefs.ocrLanguage();
    m_engines.prepareForReading(language.isEmpty() ? QStringList() : QStringList{language});
}

void OnDeviceTextService::captureText(std::shared_ptr<CaptureResult> capture)
{
    if (capture)
        m_lastCapture = m_captureText.captureText(capture->image());
}

void OnDeviceTextService::translateCapture(std::shared_ptr<CaptureResult> capture)
{
    if (capture)
        m_translate.translateCapture(capture);
}

QWidget *OnDeviceTextService::makeTranslate(const QString &text)
{
    m_translateWindows.removeIf([](const QPointer<QWidget> &window) { return window.isNull(); });
    auto *window = new TranslateWindow(text, {m_translator, m_prefs, m_scheduler, m_windowSystem});
    m_translateWindows.append(window);
    return window;
}

void OnDeviceTextService::recognizeInBackground(std::shared_ptr<GreyRows> rows, QObject *context,
                                                std::function<void(std::optional<QString>)> done)
{
    ++m_readings;
    ++m_readingsAsked;
    QtConcurrent::run(
        &m_indexing,
        [rows = std::move(rows), stop = m_stopIndexing, helpers = &m_indexing]() -> std::optional<QString> {
            if (!rows)
                return std::nullopt;
            const std::optional<TextRecognizer::Result> result =
                TextRecognizer::recognizeOnCallingThread(*rows, *stop, helpers);
            return result ? std::optional<QString>(result->text) : std::nullopt;
        })
        .then(this, [this, context = QPointer<QObject>(context),
                     done = std::move(done)](std::optional<QString> text) {
            --m_readings;
            if (context)
                done(std::move(text));
            readingEnded();
        });
}

void OnDeviceTextService::readingEnded()
{
    if (m_readings > 0)
        return;
    // The history asks for its next item only once this answer has been stored.
    m_scheduler.schedule(indexingEnginesKept, this, [this, asked = m_readingsAsked] {
        if (m_readings == 0 && m_readingsAsked == asked)
            releaseIndexingEngines();
    });
}

void OnDeviceTextService::releaseIndexingEngines()
{
    m_background.start([indexing = &m_indexing] {
        if (TextEngineModule::loaded() && TextEngine::release(TextRecognizer::callingThreadOptions()) > 0)
            TextEngineModule::pageOutUnused();
        // The engines lived in the indexing threads' arenas, whose free ends only those threads give back.
        FreedMemory::returnToSystem(*indexing);
    });
}

void OnDeviceTextService::translationTargets(QObject *context, std::function<void(QStringList)> done)
{
    TranslateModel::availableTargets(m_translator, context, std::move(done));
}

} // namespace quillo
