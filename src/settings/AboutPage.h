// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settings/SettingsPageContext.h"

#include <QWidget>

namespace quillo {

class SettingsText;
class StyledButton;

// The application's name, mark and version, a check for updates on request, and whether updates install by
// themselves.
class AboutPage : public QWidget
{
    Q_OBJECT

public:
    static constexpr int markSide = 96;

    explicit AboutPage(const SettingsPageContext &context, QWidget *parent = nullptr);

    SettingsText *versionLine() const { return m_version; }
    StyledButton *checkButton() const { return m_check; }

    // "Version 1.2 (34)"; a version or build that is unknown reads "0".
    static QString versionText(const QString &version, const QString &build);
    static QString legalNotice();
    // Shown under the disabled button when the build has no release feed.
    static QString noFeedText();
    SettingsText *noFeedNote() const { return m_noFeed; }

private:
    QWidget *makeIdentity();

    SettingsPageContext m_context;
    SettingsText *m_version = nullptr;
    StyledButton *m_check = nullptr;
    SettingsText *m_noFeed = nullptr;
};

} // namespace quillo
