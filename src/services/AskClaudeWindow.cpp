// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/AskClaudeWindow.h"

#include "platform/WindowSystem.h"
#include "services/AskClaudeImagePreview.h"
#include "services/AskClaudeInput.h"
#include "services/AskClaudeModel.h"
#include "services/AskClaudeTurnView.h"
#include "ui/FlowLayout.h"
#include "ui/GhostButtonStyle.h"
#include "ui/GradientButtonStyle.h"
#include "ui/StyledButton.h"
#include "ui/Theme.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <ctime>

namespace quillo {

namespace {

constexpr int chipSpacing = 6;

bool hasContent(const QString &draft)
{
    // Spaces and tabs alone send nothing; a line break counts (send then ignores a draft of only those).
    return std::any_of(draft.cbegin(), draft.cend(), [](QChar c) { return c != u' ' && c != u'\t'; });
}

// Processor time of the calling thread: what the redraws cost, whatever else runs on the machine.
double threadProcessorSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

} // namespace

AskClaudeWindow::AskClaudeWindow(AskClaudeModel *model, WindowSystem &windowSystem, QWidget *parent)
    // A floating panel: a title and a close button, resizable, nothing to minimise or maximise it.
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      m_model(model), m_windowSystem(windowSystem)
{
    m_model->setParent(this);
    setWindowTitle(tr("Ask Claude"));
    setObjectName(QStringLiteral("askClaudeWindow"));
    setMinimumSize(smallestSize);
    resize(defaultSize);
    setAutoFillBackground(true);
    centreOnScreen();

    m_separator = new QWidget(this);
    m_separator->setFixedHeight(1);
    m_separator->setAutoFillBackground(true);
    m_usage = new QLabel(this);
    m_usage->setObjectName(QStringLiteral("usage"));
    m_usage->setTextFormat(Qt::PlainText);
    m_usage->setContentsMargins(12, 8, 12, 0);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(makeConversation(), 1);
    layout->addWidget(m_separator);
    layout->addWidget(m_usage);
    layout->addWidget(makeInputRow());

    m_redraw.setSingleShot(true);
    m_redraw.setInterval(1000 / maxRedrawsPerSecond);
    connect(&m_redraw, &QTimer::timeout, this, &AskClaudeWindow::redrawTurns);
    connect(m_model, &AskClaudeModel::turnsChanged, this, &AskClaudeWindow::addTurnViews);
    connect(m_model, &AskClaudeModel::turnChanged, this, &AskClaudeWindow::noteTurnChanged);
    connect(m_model, &AskClaudeModel::busyChanged, this, [this] {
        showChrome();
        // Think harder and Retry are offered only while nothing streams.
        if (!m_turnViews.isEmpty())
            noteTurnChanged(int(m_turnViews.size()) - 1);
    });
    connect(m_model, &AskClaudeModel::usageChanged, this, &AskClaudeWindow::showUsage);
    connect(m_model, &AskClaudeModel::draftChanged, this, [this] {
        if (m_input->toPlainText() != m_model->draft())
            m_input->setPlainText(m_model->draft());
        showChrome();
    });
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            m_model->refreshUsage();
    });
    showUsage();
    showChrome();
    restyle();
}

AskClaudeWindow::~AskClaudeWindow()
{
    m_model->close();
}

const QStringList &AskClaudeWindow::suggestions()
{
    static const QStringList texts{
        tr("Explain what's on screen"), tr("What's wrong here and how do I fix it?"),
        tr("Extract the data as a table"), tr("Summarize the text"), tr("Translate to English")};
    return texts;
}

QWidget *AskClaudeWindow::makeConversation()
{
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("conversation"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget(m_scroll);
    m_turnsLayout = new QVBoxLayout(content);
    m_turnsLayout->setContentsMargins(16, 16, 16, 16);
    m_turnsLayout->setSpacing(16);
    m_turnsLayout->addWidget(new AskClaudeImagePreview(m_model->image(), m_model->scale(), content));
    m_turnsLayout->addWidget(makeChips(content));
    m_turnsLayout->addStretch(1);
    m_scroll->setWidget(content);
    return m_scroll;
}

QWidget *AskClaudeWindow::makeChips(QWidget *parent)
{
    m_chipsBox = new QWidget(parent);
    m_chipsBox->setObjectName(QStringLiteral("suggestions"));
    auto *flow = new FlowLayout(chipSpacing, m_chipsBox);
    for (const QString &text : suggestions()) {
        auto *chip = new StyledButton(std::make_unique<GhostButtonStyle>(8, 26, true), text, m_chipsBox);
        connect(chip, &QAbstractButton::clicked, this, [this, text] { m_model->send(text); });
        flow->addWidget(chip);
        m_chips << chip;
    }
    return m_chipsBox;
}

QWidget *AskClaudeWindow::makeInputRow()
{
    auto *row = new QWidget(this);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(12, 12, 12, 12);
    line->setSpacing(8);
    m_input = new AskClaudeInput(row);
    m_input->setObjectName(QStringLiteral("question"));
    m_send = new StyledButton(std::make_unique<GradientButtonStyle>(14, 28, 9), QString(), row);
    m_send->setObjectName(QStringLiteral("send"));
    m_send->setSymbol(QStringLiteral("arrow.up"));
    m_send->setToolTip(tr("Send"));
    m_stop = new StyledButton(std::make_unique<GradientButtonStyle>(14, 28, 9), QString(), row);
    m_stop->setObjectName(QStringLiteral("stop"));
    m_stop->setSymbol(QStringLiteral("stop.fill"));
    m_stop->setToolTip(tr("Stop the answer"));
    m_stop->setAccessibleName(tr("Stop"));
    line->addWidget(m_input, 1, Qt::AlignVCenter);
    line->addWidget(m_send, 0, Qt::AlignVCenter);
    line->addWidget(m_stop, 0, Qt::AlignVCenter);
    connect(m_stop, &QAbstractButton::clicked, this, [this] { m_model->stop(); });
    connect(m_input, &QPlainTextEdit::textChanged, this,
            [this] { m_model->setDraft(m_input->toPlainText()); });
    connect(m_input, &AskClaudeInput::submitted, this, [this] { m_model->send(m_model->draft()); });
    connect(m_send, &QAbstractButton::clicked, this, [this] { m_model->send(m_model->draft()); });
    return row;
}

void AskClaudeWindow::centreOnScreen()
{
    // The screen the user works on: the one under the pointer, else the primary one.
    const std::optional<QPointF> pointer = m_windowSystem.pointerPosition();
    const QScreen *screen = pointer ? QGuiApplication::screenAt(pointer->toPoint()) : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame(QPoint(0, 0), size());
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
}

void AskClaudeWindow::addTurnViews()
{
    const QList<AskClaudeModel::Turn> &turns = m_model->turns();
    while (m_turnViews.size() < turns.size()) {
        auto *view = new AskClaudeTurnView(m_scroll->widget());
        const int index = int(m_turnViews.size());
        connect(view, &AskClaudeTurnView::thinkHarderClicked, this, [this] { m_model->thinkHarder(); });
        connect(view, &AskClaudeTurnView::copyClicked, this, [this, index] { copyAnswer(index); });
        connect(view, &AskClaudeTurnView::retryClicked, this, [this] { m_model->retry(); });
        // Before the stretch that keeps the rows at the top.
        m_turnsLayout->insertWidget(m_turnsLayout->count() - 1, view);
        m_turnViews << view;
        // The row before the new last one no longer offers Think harder.
        if (index > 0)
            showTurn(index - 1);
        showTurn(index);
    }
    showChrome();
    scrollToBottom();
}

void AskClaudeWindow::noteTurnChanged(int index)
{
    m_dirtyTurns.insert(index);
    if (!m_redraw.isActive())
        m_redraw.start();
}

void AskClaudeWindow::redrawTurns()
{
    paceRedraws();
    const QSet<int> dirty = std::exchange(m_dirtyTurns, {});
    for (const int index : dirty)
        showTurn(index);
    ++m_answerRedraws;
    const QString last = m_model->turns().isEmpty() ? QString() : m_model->turns().last().answer;
    if (last != m_lastAnswer) {
        m_lastAnswer = last;
        scrollToBottom();
    }
}

void AskClaudeWindow::paceRedraws()
{
    // What the interface thread spent since the last redraw began: that redraw's layout and painting (a
    // label lays its whole text out again, at several widths) and the fragments that came meanwhile.
    const double cpu = threadProcessorSeconds();
    const bool streaming = m_sinceRedraw.isValid() && m_sinceRedraw.elapsed() < 2 * slowestRedrawMs;
    const double spentMs = (cpu - m_cpuAtRedraw) * 1000;
    m_redraw.setInterval(
        streaming ? std::clamp(int(spentMs / redrawCoreShare), 1000 / maxRedrawsPerSecond, slowestRedrawMs)
                  : 1000 / maxRedrawsPerSecond);
    m_cpuAtRedraw = cpu;
    m_sinceRedraw.start();
}

void AskClaudeWindow::showTurn(int index)
{
    if (index < 0 || index >= m_turnViews.size() || index >= m_model->turns().size())
        return;
    const bool last = index == m_model->turns().size() - 1;
    m_turnViews[index]->display(m_model->turns()[index], last && m_model->canThinkHarder(),
                                last && m_model->canRetry());
}

void AskClaudeWindow::showChrome()
{
    const bool asked = !m_model->turns().isEmpty();
    m_chipsBox->setVisible(!asked);
    const QString placeholder = asked ? tr("Ask a follow-up…") : tr("Ask about this screenshot…");
    if (m_input->placeholderText() != placeholder) {
        m_input->setPlaceholderText(placeholder);
        // The field repaints a new placeholder only when its visibility changes.
        m_input->viewport()->update();
    }
    m_send->setEnabled(!m_model->busy() && hasContent(m_model->draft()));
    // While an answer streams, Stop takes the send button's place.
    m_send->setVisible(!m_model->busy());
    m_stop->setVisible(m_model->busy());
}

void AskClaudeWindow::showUsage()
{
    const std::optional<ClaudeUsage> &usage = m_model->usage();
    m_usage->setVisible(usage.has_value());
    if (usage)
        m_usage->setText(usage->summary());
}

void AskClaudeWindow::scrollToBottom()
{
    // After the layout has taken the new height.
    QMetaObject::invokeMethod(
        this,
        [this] {
            QScrollBar *bar = m_scroll->verticalScrollBar();
            bar->setValue(bar->maximum());
        },
        Qt::QueuedConnection);
}

void AskClaudeWindow::copyAnswer(int index)
{
    if (index >= 0 && index < m_model->turns().size())
        QGuiApplication::clipboard()->setText(m_model->turns()[index].answer);
}

void AskClaudeWindow::closeEvent(QCloseEvent *event)
{
    m_model->close();
    QWidget::closeEvent(event);
}

void AskClaudeWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (std::exchange(m_shownOnce, true))
        return;
    m_input->setFocus(Qt::OtherFocusReason);
}

void AskClaudeWindow::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        restyle();
}

void AskClaudeWindow::restyle()
{
    QPalette line = m_separator->palette();
    line.setColor(QPalette::Window, Theme::separator());
    m_separator->setPalette(line);
    m_usage->setFont(Theme::systemFont(11));
    QPalette secondary = m_usage->palette();
    secondary.setColor(QPalette::WindowText, Theme::textSecondary());
    m_usage->setPalette(secondary);
    m_input->setFont(Theme::systemFont(13));
    QPalette field = m_input->palette();
    field.setColor(QPalette::Base, Theme::background());
    field.setColor(QPalette::Text, Theme::text());
    field.setColor(QPalette::PlaceholderText, Theme::textTertiary());
    m_input->setPalette(field);
    QPalette back = m_scroll->palette();
    back.setColor(QPalette::Window, Theme::background());
    m_scroll->setPalette(back);
    m_scroll->widget()->setAutoFillBackground(false);
}

} // namespace quillo
