// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/ClaudeUsage.h"
#include "services/ClaudeApi.h"
#include "services/ClaudeConversation.h"
#include "services/ClaudeError.h"
#include "services/ClaudeTier.h"

#include <QFuture>
#include <QImage>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

namespace quillo {

// The state behind one Ask Claude window: the image, the conversation sent with each question, the turns
// shown, the draft, whether an answer streams, and the quota. At most one answer streams at a time. The
// image block is encoded in the background from the start, so the first question never waits on the
// interface thread. Main thread only; signals fire only on real changes.
class AskClaudeModel : public QObject
{
    Q_OBJECT

public:
    struct Turn
    {
        QUuid id;
        QString question;
        QString answer;
        std::optional<ClaudeError> error;
        ClaudeTier tier = ClaudeTier::standard;

        bool operator==(const Turn &other) const = default;
    };

    // Starts encoding the image and fetching the quota.
    AskClaudeModel(QImage image, double scale, ClaudeApi &api, QObject *parent = nullptr);
    ~AskClaudeModel() override;

    const QImage &image() const { return m_image; }
    double scale() const { return m_scale; }
    const ClaudeConversation &conversation() const { return m_convo; }
    const QList<Turn> &turns() const { return m_turns; }
    const QString &draft() const { return m_draft; }
    void setDraft(const QString &draft);
    bool busy() const { return m_busy; }
    const std::optional<ClaudeUsage> &usage() const { return m_usage; }
    void setUsage(const std::optional<ClaudeUsage> &usage);

    // Sends a question (trimmed); nothing for blank text or while an answer streams.
    void send(const QString &text);
    // Asks the last question again with the deep tier, when canThinkHarder.
    void thinkHarder();
    bool canThinkHarder() const;
    // Stops the answer that streams: what arrived stays shown, marked stopped, and is never sent back.
    void stop();
    // Asks again what was cut short (the last turn's answer was interrupted or stopped).
    void retry();
    bool canRetry() const;
    // Fetches the quota again; a failed fetch keeps what is known.
    void refreshUsage();
    // The window closes: the answer stops quietly (no error), and nothing more is sent.
    void close();

signals:
    // A turn was added (the list grew).
    void turnsChanged();
    // The answer, error or tier of one turn changed.
    void turnChanged(int index);
    void draftChanged();
    void busyChanged();
    void usageChanged();

private:
    using Action = std::function<void()>;

    void setBusy(bool busy);
    void withImageBlock(std::function<void(const QJsonObject &)> then);
    void askQuestion(int index);
    // savedAnswer: the standard answer, shown again when the deep one fails.
    void askDeeper(int index, QString savedAnswer);
    // onFailure puts the conversation back as it was before; again asks the same once more.
    void startStreaming(int index, ClaudeTier tier, Action onFailure, Action again);
    void finishStreaming(const ClaudeOutcome &outcome);
    void appendAnswerText(const QString &text, int index);
    void setTurnError(int index, ClaudeError error);

    QImage m_image;
    double m_scale;
    ClaudeApi &m_api;
    QFuture<QJsonObject> m_imageBlock;
    ClaudeConversation m_convo;
    QList<Turn> m_turns;
    QString m_draft;
    bool m_busy = false;
    std::optional<ClaudeUsage> m_usage;
    QPointer<ClaudeAsk> m_streaming;
    // The answer on its way (or about to be): its turn, how to undo it and how to ask it again.
    int m_streamingIndex = -1;
    Action m_onFailure;
    Action m_again;
    // What retry runs: set when the last answer was cut short.
    Action m_retry;
    // Counts the questions sent, so that an image block arriving after a stop sends nothing.
    quint64 m_askSerial = 0;
    bool m_closed = false;
};

} // namespace quillo
