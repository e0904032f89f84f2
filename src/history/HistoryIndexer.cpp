// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/HistoryIndexer.h"

#include "core/TextService.h"
#include "ui/Scheduler.h"

#include <QPointer>

namespace quillo {

HistoryIndexer::HistoryIndexer(Hooks hooks, Scheduler *scheduler, qint64 quietAfterCaptureMs,
                               qint64 keptHoldLimitMs, QObject *parent)
    : QObject(parent), m_hooks(std::move(hooks)), m_scheduler(scheduler),
      m_quietAfterCaptureMs(quietAfterCaptureMs), m_keptHoldLimitMs(keptHoldLimitMs)
{
}

void HistoryIndexer::setCaptureInFlight(bool inFlight)
{
    if (inFlight == m_captureInFlight)
        return;
    m_captureInFlight = inFlight;
    holdChanged();
}

void HistoryIndexer::setCapturesKept(bool kept)
{
    if (kept == m_capturesKept)
        return;
    m_capturesKept = kept;
    m_keptTooLong = false;
    const quint64 change = ++m_keptChange;
    if (kept && m_scheduler) {
        m_scheduler->schedule(m_keptHoldLimitMs, this, [this, change] {
            if (change != m_keptChange)
                return;
            m_keptTooLong = true;
            holdChanged();
        });
    }
    holdChanged();
}

void HistoryIndexer::holdChanged()
{
    const quint64 change = ++m_captureChange;
    m_quietTime = false;
    if (m_captureInFlight || keptHold())
        return;
    m_quietTime = true;
    const auto over = [this, change] {
        if (change != m_captureChange)
            return;
        m_quietTime = false;
        resumeIfWaiting();
    };
    if (m_scheduler)
        m_scheduler->schedule(m_quietAfterCaptureMs, this, over);
    else
        over();
}

void HistoryIndexer::resumeIfWaiting()
{
    if (m_waiting && !capturesHold())
        next();
}

void HistoryIndexer::clearQueue()
{
    m_queue.clear();
    // A run that waited for the captures ends now rather than when they are over.
    if (m_waiting)
        next();
}

bool HistoryIndexer::canRecognize() const
{
    if (!m_hooks.enabled())
        return false;
    const TextService *text = m_hooks.text ? m_hooks.text() : nullptr;
    return text && text->isAvailable();
}

void HistoryIndexer::enqueue(const QList<QUuid> &ids)
{
    if (!canRecognize())
        return;
    for (const QUuid &id : ids) {
        if (!m_queue.contains(id))
            m_queue.append(id);
    }
    if (m_indexing || m_queue.isEmpty())
        return;
    m_indexing = true;
    emit started();
    QMetaObject::invokeMethod(this, &HistoryIndexer::next, Qt::QueuedConnection);
}

void HistoryIndexer::next()
{
    m_waiting = false;
    while (canRecognize() && !m_queue.isEmpty()) {
        if (capturesHold()) {
            m_waiting = true;
            return;
        }
        const QUuid id = m_queue.takeFirst();
        const std::optional<HistoryItem> item = m_hooks.item(id);
        // Deleted while it waited, or a recording: recordings are never read.
        if (!item || item->isVideo)
            continue;
        read(id, m_hooks.text());
        return;
    }
    m_indexing = false;
    emit finished();
}

void HistoryIndexer::read(const QUuid &id, TextService *text)
{
    m_hooks.loadRows(id).then(
        this, [this, id, text = QPointer<TextService>(text)](const Result<std::shared_ptr<GreyRows>> &rows) {
            if (!text) {
                next();
                return;
            }
            // An image that cannot be opened is indexed without text (and kept: it may be read otherwise).
            if (!rows) {
                answer(id, std::nullopt);
                return;
            }
            text->recognizeInBackground(
                *rows, this, [this, id](std::optional<QString> found) { answer(id, std::move(found)); });
        });
}

void HistoryIndexer::answer(const QUuid &id, std::optional<QString> text)
{
    // Switched off, or the item went, while it was read: the answer is dropped.
    if (m_hooks.enabled() && m_hooks.item(id)) {
        if (text && text->isEmpty())
            text.reset();
        m_hooks.store(id, std::move(text));
    }
    next();
}

} // namespace quillo
