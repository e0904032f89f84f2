// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/ClaudeUsage.h"
#include "settings/SettingsPageContext.h"

#include <QWidget>

#include <optional>

class QLabel;
class QStackedWidget;

namespace quillo {

class AccountKeyControls;
class AskClaudeService;
class SettingsRow;

// The Claude tab: what Ask Claude sends and to whom, the question quota as the server reports it (fetched
// each time the page is shown and whenever the application becomes active while it is), the recorder of
// the Ask Claude shortcut, and the account key the questions are asked with.
class ClaudePage : public QWidget
{
    Q_OBJECT

public:
    explicit ClaudePage(const SettingsPageContext &context, QWidget *parent = nullptr);

    bool isLoading() const { return m_loading; }
    const std::optional<ClaudeUsage> &usage() const { return m_usage; }
    // What the Questions row shows: the summary or "Couldn't reach the server" (empty while loading).
    QString statusText() const;
    // "Resets on May 1. Extra questions don't expire."; empty without a date or for an unlimited account.
    QString resetCaption() const;
    static QString resetCaptionFor(const std::optional<ClaudeUsage> &usage);
    AccountKeyControls *accountKey() const { return m_key; }

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void load();
    void showUsage(const std::optional<ClaudeUsage> &usage);
    void restyle();

    AskClaudeService &m_service;
    SettingsRow *m_questions = nullptr;
    QStackedWidget *m_status = nullptr;
    QLabel *m_statusText = nullptr;
    AccountKeyControls *m_key = nullptr;
    std::optional<ClaudeUsage> m_usage;
    bool m_loading = true;
};

} // namespace quillo
