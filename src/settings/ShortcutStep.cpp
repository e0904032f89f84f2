// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/ShortcutStep.h"

#include "settings/OnboardingShell.h"
#include "settings/SettingsText.h"
#include "settings/StepHeader.h"
#include "ui/GhostButtonStyle.h"
#include "ui/StyledButton.h"
#include "ui/Theme.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace quillo {

namespace {

// The ghost button with the kit's key font.
class PresetStyle : public GhostButtonStyle
{
public:
    PresetStyle() : GhostButtonStyle(8, 26, true) {}
    QFont labelFont() const override { return Theme::keyFont(); }
};

} // namespace

const QList<KeyChord> &ShortcutStep::presets()
{
    static const QList<KeyChord> chords{
        {Qt::Key_5, Qt::ControlModifier | Qt::ShiftModifier},
        {Qt::Key_5, Qt::MetaModifier | Qt::ControlModifier | Qt::ShiftModifier},
        {Qt::Key_S, Qt::AltModifier | Qt::ControlModifier | Qt::ShiftModifier},
    };
    return chords;
}

ShortcutStep::ShortcutStep(OnboardingShell &shell, QWidget *parent) : QWidget(parent), m_shell(shell)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(18);
    const QString command = shell.allInOneCommand();
    if (command.isEmpty())
        addRecorder(*layout);
    else
        addCommand(*layout, command);
    m_message = new SettingsText(QString(), Theme::captionFont(), &Theme::textSecondary, this);
    m_message->setAlignment(Qt::AlignHCenter);
    m_message->setWordWrap(true);
    m_message->hide();
    layout->addWidget(m_message);
    layout->addStretch(1);
}

void ShortcutStep::addRecorder(QVBoxLayout &layout)
{
    layout.addWidget(new StepHeader(QStringLiteral("keyboard"), tr("One shortcut for everything"),
                                    tr("All-In-One opens the capture bar: area, window, fullscreen or timer. "
                                       "Click to record a new shortcut.")));
    m_recorder = m_shell.makeAllInOneRecorder(this, [this](const QString &text) { showMessage(text); });
    layout.addWidget(m_recorder, 0, Qt::AlignHCenter);

    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    row->addStretch(1);
    for (const KeyChord &chord : presets()) {
        auto *button = new StyledButton(std::make_unique<PresetStyle>(), m_shell.shortcutText(chord), this);
        connect(button, &QAbstractButton::clicked, this,
                [this, chord] { m_shell.setAllInOneShortcut(chord); });
        m_presets << button;
        row->addWidget(button);
    }
    row->addStretch(1);
    layout.addLayout(row);
}

void ShortcutStep::addCommand(QVBoxLayout &layout, const QString &command)
{
    // No key works here until the user binds one: no recorder, no presets that would look bound.
    layout.addWidget(new StepHeader(
        QStringLiteral("keyboard"), tr("One shortcut for everything"),
        tr("All-In-One opens the capture bar: area, window, fullscreen or timer. This desktop does not let "
           "programs take keys of their own: in its keyboard settings, bind a key to this command.")));
    m_command = new SettingsText(QString(command).replace(QLatin1Char('/'), QStringLiteral("/\u200B")),
                                 Theme::keyFont(), &Theme::text, this);
    m_command->setWordWrap(true);
    m_command->setAlignment(Qt::AlignHCenter);
    layout.addWidget(m_command);
    auto *copy = new StyledButton(std::make_unique<GhostButtonStyle>(8, 26, true), tr("Copy"), this);
    copy->setObjectName(QStringLiteral("copyCommand"));
    connect(copy, &QAbstractButton::clicked, this, [this, command] {
        QGuiApplication::clipboard()->setText(command);
        showMessage(tr("Command copied"));
    });
    layout.addWidget(copy, 0, Qt::AlignHCenter);
}

std::optional<QString> ShortcutStep::message() const
{
    if (m_message->isHidden())
        return std::nullopt;
    return m_message->text();
}

void ShortcutStep::showMessage(const QString &message)
{
    m_message->setText(message);
    m_message->setVisible(true);
}

} // namespace quillo
