// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "services/AskClaudeModel.h"

#include <QWidget>

class QLabel;
class QStackedWidget;

namespace quillo {

class AskClaudeAnswerView;
class StyledButton;

// One question and, below it, its answer with Copy answer and Think harder (or the deep tier's label), the
// thinking indicator while nothing has arrived, or the error in place of the answer. An answer cut short
// keeps what arrived, with the reason below it and Retry.
class AskClaudeTurnView : public QWidget
{
    Q_OBJECT

public:
    static constexpr auto deepModelName = "Claude Opus 5.5";
    // The widest a question's text runs before it wraps.
    static constexpr int bubbleTextWidth = 340;

    explicit AskClaudeTurnView(QWidget *parent = nullptr);

    // Shows the turn; offerThinkHarder / offerRetry: this is the last turn and that may run now.
    void display(const AskClaudeModel::Turn &turn, bool offerThinkHarder, bool offerRetry);

    AskClaudeAnswerView *answerView() const { return m_answer; }
    QLabel *errorLabel() const { return m_errorText; }
    QLabel *deepLabel() const { return m_deepText; }
    StyledButton *thinkHarderButton() const { return m_thinkHarder; }
    StyledButton *copyButton() const { return m_copy; }
    StyledButton *retryButton() const { return m_retry; }
    bool showsThinking() const;

signals:
    void thinkHarderClicked();
    void copyClicked();
    void retryClicked();

protected:
    void changeEvent(QEvent *event) override;

private:
    QWidget *makeBubble();
    QWidget *makeAnswer();
    QWidget *makeThinking();
    QWidget *makeError();
    void restyle();

    QLabel *m_question = nullptr;
    QWidget *m_bubble = nullptr;
    QStackedWidget *m_body = nullptr;
    AskClaudeAnswerView *m_answer = nullptr;
    QWidget *m_deep = nullptr;
    QLabel *m_deepIcon = nullptr;
    QLabel *m_deepText = nullptr;
    StyledButton *m_thinkHarder = nullptr;
    StyledButton *m_copy = nullptr;
    StyledButton *m_retry = nullptr;
    QWidget *m_error = nullptr;
    QLabel *m_thinkingText = nullptr;
    QLabel *m_errorIcon = nullptr;
    QLabel *m_errorText = nullptr;
    QString m_shownAnswer;
};

} // namespace quillo
