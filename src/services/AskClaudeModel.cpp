// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/AskClaudeModel.h"

#include "services/ClaudeImageBlock.h"

#include <QtConcurrent>

namespace quillo {

AskClaudeModel::AskClaudeModel(QImage image, double scale, ClaudeApi &api, QObject *parent)
    : QObject(parent), m_image(std::move(image)), m_scale(scale), m_api(api)
{
    m_imageBlock = QtConcurrent::run([image = m_image] { return ClaudeImageBlock::make(image); });
    refreshUsage();
}

AskClaudeModel::~AskClaudeModel()
{
    m_closed = true;
    if (m_streaming)
        m_streaming->cancel();
}

void AskClaudeModel::setDraft(const QString &draft)
{
    if (m_draft == draft)
        return;
    m_draft = draft;
    emit draftChanged();
}

void AskClaudeModel::setUsage(const std::optional<ClaudeUsage> &usage)
{
    if (m_usage == usage)
        return;
    m_usage = usage;
    emit usageChanged();
}

void AskClaudeModel::setBusy(bool busy)
{
    if (m_busy == busy)
        return;
    m_busy = busy;
    emit busyChanged();
}

void AskClaudeModel::refreshUsage()
{
    m_api.fetchUsage().then(this, [this](const std::optional<ClaudeUsage> &usage) {
        if (usage)
            setUsage(usage);
    });
}

void AskClaudeModel::send(const QString &text)
{
    const QString question = text.trimmed();
    if (question.isEmpty() || m_busy || m_closed)
        return;
    m_turns.append(Turn{QUuid::createUuid(), question, {}, std::nullopt, ClaudeTier::standard});
    const int index = int(m_turns.size()) - 1;
    setDraft({});
    emit turnsChanged();
    askQuestion(index);
}

void AskClaudeModel::askQuestion(int index)
{
    m_retry = {};
    m_streamingIndex = index;
    setBusy(true);
    const quint64 serial = ++m_askSerial;
    withImageBlock([this, index, serial](const QJsonObject &imageBlock) {
        if (serial != m_askSerial || !m_busy)
            return;
        const QString &question = m_turns[index].question;
        if (m_convo.isEmpty())
            m_convo.addFirstQuestion(imageBlock, question);
        else
            m_convo.addQuestion(question);
        startStreaming(
            index, ClaudeTier::standard, [this] { m_convo.dropUnansweredQuestion(); },
            [this, index] { askQuestion(index); });
    });
}

void AskClaudeModel::withImageBlock(std::function<void(const QJsonObject &)> then)
{
    if (m_imageBlock.isFinished()) {
        then(m_imageBlock.result());
        return;
    }
    m_imageBlock.then(this, [this, then = std::move(then)](const QJsonObject &block) {
        if (!m_closed)
            then(block);
    });
}

bool AskClaudeModel::canThinkHarder() const
{
    if (m_busy || m_turns.isEmpty())
        return false;
    const Turn &last = m_turns.last();
    return !last.error && last.tier == ClaudeTier::standard && !last.answer.isEmpty();
}

void AskClaudeModel::thinkHarder()
{
    if (m_busy || m_closed || m_turns.isEmpty())
        return;
    const Turn &last = m_turns.last();
    if (last.error || last.tier != ClaudeTier::standard)
        return;
    askDeeper(int(m_turns.size()) - 1, last.answer);
}

void AskClaudeModel::askDeeper(int index, QString savedAnswer)
{
    m_retry = {};
    std::optional<QJsonObject> dropped = m_convo.dropLastAnswer();
    if (!dropped)
        return;
    m_turns[index].answer.clear();
    m_turns[index].tier = ClaudeTier::deep;
    emit turnChanged(index);
    m_streamingIndex = index;
    startStreaming(
        index, ClaudeTier::deep,
        [this, index, answer = *dropped, savedAnswer] {
            m_convo.append(answer);
            m_turns[index].answer = savedAnswer;
        },
        [this, index, savedAnswer] { askDeeper(index, savedAnswer); });
}

void AskClaudeModel::startStreaming(int index, ClaudeTier tier, Action onFailure, Action again)
{
    setBusy(true);
    m_onFailure = std::move(onFailure);
    m_again = std::move(again);
    ClaudeAsk *ask = m_api.ask(m_convo.messages(), tier, this);
    m_streaming = ask;
    connect(ask, &ClaudeAsk::textArrived, this,
            [this, index](const QString &text) { appendAnswerText(text, index); });
    connect(ask, &ClaudeAsk::finished, this, &AskClaudeModel::finishStreaming);
}

void AskClaudeModel::finishStreaming(const ClaudeOutcome &outcome)
{
    m_streaming.clear();
    const int index = m_streamingIndex;
    if (const ClaudeAnswer *answer = std::get_if<ClaudeAnswer>(&outcome)) {
        m_convo.addAnswer(answer->blocks);
        if (answer->headerUsage) {
            ClaudeUsage usage = *answer->headerUsage;
            // The headers carry no reset date: the one known before still holds.
            usage.resetsAt = m_usage ? m_usage->resetsAt : std::nullopt;
            setUsage(usage);
        }
    } else {
        const ClaudeError &error = std::get<ClaudeError>(outcome);
        // What arrived of a cut answer stays shown, but the conversation goes back to before the question.
        const QString arrived = index >= 0 && index < m_turns.size() ? m_turns[index].answer : QString();
        if (m_onFailure)
            m_onFailure();
        if (error.cutShort()) {
            m_turns[index].answer = arrived;
            m_retry = m_again;
        }
        setTurnError(index, error);
        if (error.kind == ClaudeError::Kind::limitReached && error.usage)
            setUsage(error.usage);
    }
    m_onFailure = {};
    m_again = {};
    setBusy(false);
}

void AskClaudeModel::stop()
{
    if (!m_busy || m_closed)
        return;
    if (m_streaming) {
        m_streaming->cancel();
        finishStreaming(ClaudeError::stopped());
        return;
    }
    // Stopped before the question left (the image was still being encoded): nothing to undo.
    ++m_askSerial;
    const int index = m_streamingIndex;
    m_retry = [this, index] { askQuestion(index); };
    setTurnError(index, ClaudeError::stopped());
    setBusy(false);
}

bool AskClaudeModel::canRetry() const
{
    return !m_busy && !m_closed && m_retry && !m_turns.isEmpty() && m_turns.last().error &&
           m_turns.last().error->cutShort();
}

void AskClaudeModel::retry()
{
    if (!canRetry())
        return;
    const int index = int(m_turns.size()) - 1;
    m_turns[index].error.reset();
    m_turns[index].answer.clear();
    emit turnChanged(index);
    std::exchange(m_retry, {})();
}

void AskClaudeModel::appendAnswerText(const QString &text, int index)
{
    if (index < 0 || index >= m_turns.size())
        return;
    m_turns[index].answer += text;
    emit turnChanged(index);
}

void AskClaudeModel::setTurnError(int index, ClaudeError error)
{
    if (index < 0 || index >= m_turns.size())
        return;
    m_turns[index].error = std::move(error);
    emit turnChanged(index);
}

void AskClaudeModel::close()
{
    m_closed = true;
    if (m_streaming)
        m_streaming->cancel();
    m_streaming.clear();
    setBusy(false);
}

} // namespace quillo
