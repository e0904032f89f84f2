// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QSet>
#include <QTimer>
#include <QWidget>

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace quillo {

class AskClaudeInput;
class AskClaudeModel;
class AskClaudeTurnView;
class StyledButton;
class WindowSystem;

// The floating Ask Claude window over one model: the capture, the suggested questions until the first one,
// each question with its streamed answer, the quota line and the question field with its send button (a
// stop button while an answer streams). A
// streaming answer is redrawn at most maxRedrawsPerSecond times a second, and less often once its layout
// grows costly (painting and measuring a long answer), so that the interface thread spends about
// redrawCoreShare of a core on it; the view follows it to the bottom. Coming back to the application
// refreshes the quota; closing stops the answer. The caller shows it.
class AskClaudeWindow : public QWidget
{
    Q_OBJECT

public:
    static constexpr QSize defaultSize{560, 640};
    static constexpr QSize smallestSize{420, 420};
    static constexpr int maxRedrawsPerSecond = 30;
    static constexpr double redrawCoreShare = 0.08;
    // The longest a change waits for its redraw, however long the answer.
    static constexpr int slowestRedrawMs = 500;

    // The window owns the model.
    AskClaudeWindow(AskClaudeModel *model, WindowSystem &windowSystem, QWidget *parent = nullptr);
    ~AskClaudeWindow() override;

    static const QStringList &suggestions();

    AskClaudeModel &model() const { return *m_model; }
    QList<StyledButton *> chips() const { return m_chips; }
    QList<AskClaudeTurnView *> turnViews() const { return m_turnViews; }
    AskClaudeInput *input() const { return m_input; }
    StyledButton *sendButton() const { return m_send; }
    StyledButton *stopButton() const { return m_stop; }
    QLabel *usageLabel() const { return m_usage; }
    QScrollArea *conversationArea() const { return m_scroll; }
    // How many times answers were redrawn so far.
    int answerRedraws() const { return m_answerRedraws; }
    // A change of an answer waits for its redraw.
    bool redrawPending() const { return m_redraw.isActive(); }

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QWidget *makeConversation();
    QWidget *makeChips(QWidget *parent);
    QWidget *makeInputRow();
    void centreOnScreen();
    void addTurnViews();
    void noteTurnChanged(int index);
    void redrawTurns();
    void paceRedraws();
    void showTurn(int index);
    void showChrome();
    void showUsage();
    void scrollToBottom();
    void copyAnswer(int index);
    void restyle();

    AskClaudeModel *m_model;
    WindowSystem &m_windowSystem;
    QScrollArea *m_scroll = nullptr;
    QVBoxLayout *m_turnsLayout = nullptr;
    QWidget *m_chipsBox = nullptr;
    QList<StyledButton *> m_chips;
    QList<AskClaudeTurnView *> m_turnViews;
    QWidget *m_separator = nullptr;
    QLabel *m_usage = nullptr;
    AskClaudeInput *m_input = nullptr;
    StyledButton *m_send = nullptr;
    StyledButton *m_stop = nullptr;
    QTimer m_redraw;
    QSet<int> m_dirtyTurns;
    QString m_lastAnswer;
    int m_answerRedraws = 0;
    // The interface thread's processor time when the last redraw began, and the clock since then.
    double m_cpuAtRedraw = 0;
    QElapsedTimer m_sinceRedraw;
    bool m_shownOnce = false;
};

} // namespace quillo
