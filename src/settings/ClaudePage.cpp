// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/ClaudePage.h"

#include "core/AskClaudeService.h"
#include "core/MakerServer.h"
#include "core/ShortcutService.h"
#include "settings/AccountKeyControls.h"
#include "settings/SettingControls.h"
#include "settings/SettingsGroup.h"
#include "settings/SettingsRow.h"
#include "settings/SettingsShell.h"
#include "ui/ProgressSpinner.h"
#include "ui/Theme.h"
#include "ui/ToastCenter.h"

#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace quillo {

namespace {
enum StatusPage { spinnerPage, textPage };
}

ClaudePage::ClaudePage(const SettingsPageContext &context, QWidget *parent)
    : QWidget(parent), m_service(context.shell.askClaude())
{
    QVBoxLayout *layout = SettingControls::pageLayout(this);
    auto *group = new SettingsGroup(tr("Ask Claude"),
                                    tr("Answers come from Claude Sonnet 5.5; Think harder asks Claude Opus "
                                       "5.5 and counts as 2. The capture "
                                       "and your question go through the Quillo server to Anthropic and "
                                       "aren't stored. Nothing is sent until "
                                       "you ask."),
                                    this);

    m_status = new QStackedWidget(this);
    m_status->setObjectName(QStringLiteral("questionStatus"));
    auto *spinner = new QWidget(m_status);
    auto *spinnerRow = new QHBoxLayout(spinner);
    spinnerRow->setContentsMargins(0, 0, 0, 0);
    spinnerRow->addStretch(1);
    spinnerRow->addWidget(new ProgressSpinner(spinner));
    m_status->insertWidget(spinnerPage, spinner);
    m_statusText = new QLabel(m_status);
    m_statusText->setObjectName(QStringLiteral("questionStatusText"));
    m_statusText->setTextFormat(Qt::PlainText);
    m_statusText->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_status->insertWidget(textPage, m_statusText);
    m_status->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    // Made with a help line so that the reset caption can come and go.
    m_questions = new SettingsRow(tr("Questions"), QStringLiteral(" "), m_status);
    m_questions->setObjectName(QStringLiteral("questionsRow"));
    m_questions->setHelp({});
    group->addRow(m_questions);

    ToastCenter &toast = context.toast;
    QWidget *recorder = context.shell.shortcuts().makeRecorder(
        QStringLiteral("askClaude"), [&toast](const QString &message) { toast.show(message); }, nullptr);
    group->addRow(
        new SettingsRow(tr("Shortcut"),
                        tr("Select an area, then ask about it. In the editor: the Ask Claude button "
                           "(Ctrl+Shift+K)."),
                        recorder));
    layout->addWidget(group);

    auto *account =
        new SettingsGroup(tr("Account key"),
                          tr("The key of your Quillo account, for Ask Claude and the library alike. "
                             "It is kept in your keyring, never in the settings."),
                          this);
    m_key = new AccountKeyControls(context.shell.uploads(), context.toast, this);
    account->addRow(new SettingsRow(tr("Account key"), QString(), m_key->fieldRow()));
    account->addRow(m_key->statusLine());
    layout->addWidget(account);

    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive && isVisible())
            load();
    });
    m_status->setCurrentIndex(spinnerPage);
    restyle();
    if (!m_service.hasServer()) {
        // Nothing here can work: no question, no quota, no key to send anywhere.
        if (recorder)
            recorder->setEnabled(false);
        m_key->fieldRow()->setEnabled(false);
        showUsage(std::nullopt);
    }
}

QString ClaudePage::statusText() const
{
    if (m_loading)
        return {};
    if (!m_service.hasServer())
        return MakerServer::missingText();
    return m_usage ? m_usage->summary() : tr("Couldn't reach the server");
}

QString ClaudePage::resetCaption() const
{
    return resetCaptionFor(m_usage);
}

QString ClaudePage::resetCaptionFor(const std::optional<ClaudeUsage> &usage)
{
    if (!usage || usage->unlimited || !usage->resetsAt)
        return {};
    return tr("Resets on %1. Extra questions don't expire.")
        .arg(ClaudeUsage::resetDateText(*usage->resetsAt));
}

void ClaudePage::load()
{
    if (!m_service.hasServer())
        return;
    m_loading = true;
    m_status->setCurrentIndex(spinnerPage);
    // Loads may overlap (the page's own and an activation's): the last to finish wins.
    m_service.fetchUsage().then(this, [this](const std::optional<ClaudeUsage> &usage) { showUsage(usage); });
}

void ClaudePage::showUsage(const std::optional<ClaudeUsage> &usage)
{
    m_usage = usage;
    m_loading = false;
    m_statusText->setText(statusText());
    m_status->setCurrentIndex(textPage);
    m_questions->setHelp(resetCaption());
}

void ClaudePage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    load();
}

void ClaudePage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        restyle();
}

void ClaudePage::restyle()
{
    m_statusText->setFont(Theme::systemFont(13));
    QPalette palette = m_statusText->palette();
    palette.setColor(QPalette::WindowText, Theme::textSecondary());
    m_statusText->setPalette(palette);
}

} // namespace quillo
