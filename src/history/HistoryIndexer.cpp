// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/HistoryIndexer.h"

#include "core/TextService.h"

#include <QPointer>

namespace quillo {

HistoryIndexer::HistoryIndexer(Hooks hooks, QObject *parent) : QObject(parent), m_hooks(std::move(hooks)) {}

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
    while (canRecognize() && !m_queue.isEmpty()) {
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
