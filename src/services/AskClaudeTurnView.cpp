// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/AskClaudeTurnView.h"

#include "services/AskClaudeAnswerView.h"
#include "services/SafeLink.h"
#include "ui/GhostButtonStyle.h"
#include "ui/IconLibrary.h"
#include "ui/ProgressSpinner.h"
#include "ui/StyledButton.h"
#include "ui/Theme.h"

#include <QDesktopServices>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace quillo {

namespace {

enum Page { answerPage, thinkingPage };

void paint(QWidget *label, const QFont &font, const QColor &colour)
{
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::Text, colour);
    label->setPalette(palette);
}

// The question's rounded bubble in the accent tint.
class Bubble : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        QColor fill = Theme::accent();
        fill.setAlphaF(0.18);
        painter.setBrush(fill);
        painter.drawRoundedRect(QRectF(rect()), 10, 10);
    }
};

StyledButton *actionButton(const QString &title, const QString &symbol, QWidget *parent)
{
    auto *button = new StyledButton(std::make_unique<GhostButtonStyle>(8, 24, false), title, parent);
    button->setSymbol(symbol);
    button->setShowsTitleAndSymbol(true);
    return button;
}

} // namespace

AskClaudeTurnView::AskClaudeTurnView(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(makeBubble());
    m_body = new QStackedWidget(this);
    m_body->insertWidget(answerPage, makeAnswer());
    m_body->insertWidget(thinkingPage, makeThinking());
    layout->addWidget(m_body);
    layout->addWidget(makeError());
    restyle();
}

QWidget *AskClaudeTurnView::makeBubble()
{
    auto *row = new QWidget(this);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->addStretch(1);
    m_bubble = new Bubble(row);
    auto *inside = new QHBoxLayout(m_bubble);
    inside->setContentsMargins(12, 8, 12, 8);
    m_question = new QLabel(m_bubble);
    m_question->setObjectName(QStringLiteral("question"));
    m_question->setTextFormat(Qt::PlainText);
    m_question->setTextInteractionFlags(Qt::TextSelectableByMouse);
    inside->addWidget(m_question);
    line->addWidget(m_bubble);
    return row;
}

QWidget *AskClaudeTurnView::makeAnswer()
{
    auto *page = new QWidget(this);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    m_answer = new AskClaudeAnswerView(page);
    m_answer->setObjectName(QStringLiteral("answer"));
    // Only http(s) addresses become links; a link is checked again before anything opens it.
    connect(m_answer, &AskClaudeAnswerView::linkActivated, this, [](const QString &address) {
        if (const std::optional<QUrl> url = SafeLink::fromText(address))
            QDesktopServices::openUrl(*url);
    });
    column->addWidget(m_answer);

    auto *actions = new QHBoxLayout;
    actions->setContentsMargins(0, 0, 0, 0);
    actions->setSpacing(8);
    m_deep = new QWidget(page);
    auto *deepRow = new QHBoxLayout(m_deep);
    deepRow->setContentsMargins(0, 0, 0, 0);
    deepRow->setSpacing(4);
    m_deepIcon = new QLabel(m_deep);
    m_deepText = new QLabel(QString::fromLatin1(deepModelName), m_deep);
    m_deepText->setObjectName(QStringLiteral("deepLabel"));
    deepRow->addWidget(m_deepIcon);
    deepRow->addWidget(m_deepText);
    m_thinkHarder = actionButton(tr("Think harder"), QStringLiteral("brain"), page);
    m_thinkHarder->setObjectName(QStringLiteral("thinkHarder"));
    m_thinkHarder->setToolTip(tr("Ask again with %1, which reasons longer. Counts as 2 questions.")
                                  .arg(QString::fromLatin1(deepModelName)));
    m_copy = actionButton(tr("Copy answer"), QStringLiteral("doc.on.doc"), page);
    m_copy->setObjectName(QStringLiteral("copyAnswer"));
    actions->addWidget(m_deep);
    actions->addWidget(m_thinkHarder);
    actions->addStretch(1);
    actions->addWidget(m_copy);
    column->addLayout(actions);
    connect(m_thinkHarder, &QAbstractButton::clicked, this, &AskClaudeTurnView::thinkHarderClicked);
    connect(m_copy, &QAbstractButton::clicked, this, &AskClaudeTurnView::copyClicked);
    return page;
}

QWidget *AskClaudeTurnView::makeThinking()
{
    auto *page = new QWidget(this);
    auto *row = new QHBoxLayout(page);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(new ProgressSpinner(page), 0, Qt::AlignVCenter);
    m_thinkingText = new QLabel(tr("Thinking…"), page);
    m_thinkingText->setObjectName(QStringLiteral("thinking"));
    row->addWidget(m_thinkingText, 0, Qt::AlignVCenter);
    row->addStretch(1);
    return page;
}

QWidget *AskClaudeTurnView::makeError()
{
    auto *page = new QWidget(this);
    m_error = page;
    auto *row = new QHBoxLayout(page);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    m_errorIcon = new QLabel(page);
    m_errorText = new QLabel(page);
    m_errorText->setObjectName(QStringLiteral("error"));
    // The server's words are shown as they are, never as markup.
    m_errorText->setTextFormat(Qt::PlainText);
    m_errorText->setWordWrap(true);
    m_errorText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_retry = actionButton(tr("Retry"), QStringLiteral("arrow.uturn.forward"), page);
    m_retry->setObjectName(QStringLiteral("retry"));
    m_retry->setToolTip(tr("Ask this question again"));
    connect(m_retry, &QAbstractButton::clicked, this, &AskClaudeTurnView::retryClicked);
    row->addWidget(m_errorIcon, 0, Qt::AlignTop);
    row->addWidget(m_errorText, 1);
    row->addWidget(m_retry, 0, Qt::AlignTop);
    page->hide();
    return page;
}

void AskClaudeTurnView::display(const AskClaudeModel::Turn &turn, bool offerThinkHarder, bool offerRetry)
{
    m_question->setText(turn.question);
    // A short question keeps one line; a long one wraps at a width that still fits the smallest window.
    const bool wraps = m_question->fontMetrics().horizontalAdvance(turn.question) > bubbleTextWidth;
    m_question->setWordWrap(wraps);
    m_question->setMinimumWidth(wraps ? bubbleTextWidth : 0);
    m_error->setVisible(turn.error.has_value());
    m_retry->setVisible(offerRetry);
    if (turn.error)
        m_errorText->setText(turn.error->description());
    // A cut answer keeps what arrived above its reason; any other failure stands in place of the answer.
    const bool keepsText = !turn.error || (turn.error->cutShort() && !turn.answer.isEmpty());
    m_body->setVisible(keepsText);
    if (!keepsText)
        return;
    if (turn.answer.isEmpty()) {
        m_body->setCurrentIndex(thinkingPage);
        return;
    }
    if (turn.answer != m_shownAnswer) {
        m_shownAnswer = turn.answer;
        m_answer->setMarkdown(turn.answer);
    }
    const bool deep = turn.tier == ClaudeTier::deep;
    m_deep->setVisible(deep && !turn.error);
    m_thinkHarder->setVisible(!deep && offerThinkHarder);
    m_body->setCurrentIndex(answerPage);
}

bool AskClaudeTurnView::showsThinking() const
{
    return m_body->isVisibleTo(this) && m_body->currentIndex() == thinkingPage;
}

void AskClaudeTurnView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        restyle();
}

void AskClaudeTurnView::restyle()
{
    paint(m_question, Theme::systemFont(13, QFont::DemiBold), Theme::text());
    paint(m_answer, Theme::systemFont(13), Theme::text());
    paint(m_deepText, Theme::systemFont(11), Theme::textSecondary());
    paint(m_thinkingText, Theme::systemFont(13), Theme::textSecondary());
    paint(m_errorText, Theme::systemFont(13), Theme::danger());
    const qreal ratio = devicePixelRatioF();
    m_deepIcon->setPixmap(IconLibrary::pixmap(QStringLiteral("brain"), 11, Theme::textSecondary(), ratio));
    m_errorIcon->setPixmap(
        IconLibrary::pixmap(QStringLiteral("exclamationmark.triangle"), 13, Theme::danger(), ratio));
    QPalette links = m_answer->palette();
    links.setColor(QPalette::Link, Theme::accent());
    m_answer->setPalette(links);
}

} // namespace quillo
