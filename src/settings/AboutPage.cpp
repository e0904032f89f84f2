// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/AboutPage.h"

#include "core/Preferences.h"
#include "settings/SettingBinding.h"
#include "settings/SettingsGroup.h"
#include "settings/SettingsResources.h"
#include "settings/SettingsShell.h"
#include "settings/SettingsText.h"
#include "settings/ToggleRow.h"
#include "ui/GradientButtonStyle.h"
#include "ui/StyledButton.h"
#include "ui/Theme.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QVBoxLayout>

namespace quillo {

namespace {

QLabel *makeMark(QWidget *parent)
{
    loadSettingsResources();
    auto *mark = new QLabel(parent);
    const QIcon icon(QStringLiteral(":/quillo/settings/AppMark.svg"));
    mark->setPixmap(
        icon.pixmap(QSize(AboutPage::markSide, AboutPage::markSide), parent->devicePixelRatioF()));
    mark->setFixedSize(AboutPage::markSide, AboutPage::markSide);
    return mark;
}

} // namespace

AboutPage::AboutPage(const SettingsPageContext &context, QWidget *parent)
    : QWidget(parent), m_context(context)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *identity = new SettingsGroup(QString());
    identity->addRow(makeIdentity());
    layout->addWidget(identity);

    auto *updates = new SettingsGroup(tr("Updates"), legalNotice());
    // The updater follows the setting itself, so a flip here reaches it at once. It only looks for new
    // versions and points to their page, so the switch says just that; a build with no release feed has
    // nothing to switch and shows none.
    if (context.shell.canCheckForUpdates()) {
        updates->addRow(new ToggleRow(tr("Tell me when a new release is out"),
                                      tr("Quillo looks for new versions in the background. You download and "
                                         "install them yourself."),
                                      new SettingBinding(context.prefs.general(), "autoUpdate")));
    }
    layout->addWidget(updates);
}

QWidget *AboutPage::makeIdentity()
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(18);
    layout->addWidget(makeMark(row), 0, Qt::AlignVCenter);

    auto *column = new QVBoxLayout;
    column->setSpacing(4);
    column->addWidget(new SettingsText(QStringLiteral("Quillo"), Theme::displayFont(), &Theme::text, row));
    m_version =
        new SettingsText(versionText(m_context.shell.applicationVersion(), m_context.shell.buildNumber()),
                         Theme::bodyFont(), &Theme::textSecondary, row);
    column->addWidget(m_version);
    column->addSpacing(8);
    m_check =
        new StyledButton(std::make_unique<GradientButtonStyle>(8, 26, 12), tr("Check for Updates"), row);
    connect(m_check, &QAbstractButton::clicked, this, [this] { m_context.shell.checkForUpdates(); });
    column->addWidget(m_check, 0, Qt::AlignLeft);
    if (!m_context.shell.canCheckForUpdates()) {
        m_check->setEnabled(false);
        m_noFeed = new SettingsText(noFeedText(), Theme::captionFont(), &Theme::textSecondary, row);
        column->addWidget(m_noFeed);
    }
    layout->addLayout(column);
    layout->addStretch(1);
    return row;
}

QString AboutPage::versionText(const QString &version, const QString &build)
{
    const auto known = [](const QString &text) {
        return text.trimmed().isEmpty() ? QStringLiteral("0") : text;
    };
    return tr("Version %1 (%2)").arg(known(version), known(build));
}

QString AboutPage::noFeedText()
{
    return tr("This build has no release feed, so it cannot check for updates.");
}

QString AboutPage::legalNotice()
{
    return tr("Quillo is free software under the GNU General Public License, version 3 or later.");
}

} // namespace quillo
