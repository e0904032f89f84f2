// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Error.h"
#include "history/HistoryItem.h"

#include <QFuture>
#include <QImage>
#include <QList>
#include <QObject>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

namespace quillo {

class GreyRows;
class Scheduler;
class TextService;

// The history's text indexing: a queue of item ids, each id at most once, worked off one image at a time
// through the text service (which reads at idle priority). Ids that arrive meanwhile join the same run. An
// item deleted while it waits is skipped; an answer is dropped when indexing was switched off or the item
// went while it was read; an item edited while it is read is queued again and read once more. A failed
// reading still counts as indexed (without text): it is not tried again until the image changes. Nothing is
// queued while indexing is off or the text service is missing or unavailable. While a capture's work is in
// flight, and for a quiet time after it, no reading starts (see setCaptureInFlight); nor, for a while, when
// captures' pictures are kept on screen (see setCapturesKept). Main thread only.
class HistoryIndexer : public QObject
{
    Q_OBJECT

public:
    struct Hooks
    {
        std::function<bool()> enabled;       // the indexHistoryText setting
        std::function<TextService *()> text; // null: no text service
        std::function<std::optional<HistoryItem>(const QUuid &)> item;
        // The rows of the item's image.png as the recogniser reads them, opened after every write asked for
        // before.
        std::function<QFuture<Result<std::shared_ptr<GreyRows>>>(const QUuid &)> loadRows;
        // Takes the answer: the text (none when nothing was read) for the item, now indexed.
        std::function<void(const QUuid &, std::optional<QString>)> store;
    };

    // scheduler times the quiet time after a capture's work and the longest hold by kept captures; null:
    // readings go on as soon as the work ends, and kept captures hold them until they go.
    HistoryIndexer(Hooks hooks, Scheduler *scheduler, qint64 quietAfterCaptureMs, qint64 keptHoldLimitMs,
                   QObject *parent = nullptr);

    void enqueue(const QList<QUuid> &ids);
    // Empties the queue; a reading under way finishes and its answer is then dropped if indexing is off.
    void clearQueue();
    bool isIndexing() const { return m_indexing; }
    // A reading holds its bands and engines for as long as it runs (seconds to minutes for a tall capture):
    // started beside a capture's work, its memory would add to the capture's pictures. While work is in
    // flight, and until quietAfterCaptureMs after it ended, the next reading waits; one under way goes on.
    void setCaptureInFlight(bool inFlight);
    // Captures' pictures are kept (Quick Access cards, about 10 MB each at 1080p): a reading (about 50 MB
    // for a 1080p screen) waits until they go and the quiet time has passed, as for work in flight, but no
    // longer than keptHoldLimitMs from when the first was kept, so cards left on screen do not stop the
    // indexing.
    void setCapturesKept(bool kept);
    // A reading is due but waits for the captures.
    bool isWaitingForCaptures() const { return m_waiting; }
    const QList<QUuid> &queue() const { return m_queue; }

signals:
    // A run began: isIndexing() turned true.
    void started();
    // The run ended: the queue is empty or indexing is off.
    void finished();

private:
    bool canRecognize() const;
    void next();
    bool keptHold() const { return m_capturesKept && !m_keptTooLong; }
    bool capturesHold() const { return m_captureInFlight || keptHold() || m_quietTime; }
    // A hold began or ended: the quiet time starts once nothing holds.
    void holdChanged();
    void resumeIfWaiting();
    void read(const QUuid &id, TextService *text);
    void answer(const QUuid &id, std::optional<QString> text);

    Hooks m_hooks;
    QList<QUuid> m_queue;
    bool m_indexing = false;
    Scheduler *m_scheduler;
    qint64 m_quietAfterCaptureMs;
    qint64 m_keptHoldLimitMs;
    bool m_captureInFlight = false;
    bool m_capturesKept = false;
    bool m_keptTooLong = false;
    bool m_quietTime = false;
    // Each change of the holds has its number: a quiet time that ends after a newer change is void, and so
    // is the kept captures' limit after they went.
    quint64 m_captureChange = 0;
    quint64 m_keptChange = 0;
    bool m_waiting = false;
};

} // namespace quillo
