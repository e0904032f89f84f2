// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/ShortcutStep.h"

#include "settings/OnboardingShell.h"
#include "settings/SettingsText.h"
#include "settings/StepHeader.h"
#include "ui/GhostButtonStyle.h"
#include "ui/StyledButton.h"
#include "ui/Theme.h"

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
    layout->addWidget(
        new StepHeader(QStringLiteral("command"), tr("One shortcut for everything"),
                       tr("All-In-One opens the capture bar: area, window, fullscreen or timer. "
                          "Click to record a new shortcut.")));
    m_recorder = shell.makeAllInOneRecorder(this, [this](const QString &text) { showMessage(text); });
    layout->addWidget(m_recorder, 0, Qt::AlignHCenter);

    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    row->addStretch(1);
    for (const KeyChord &chord : presets()) {
        auto *button = new StyledButton(std::make_unique<PresetStyle>(), shell.shortcutText(chord), this);
        connect(button, &QAbstractButton::clicked, this,
                [this, chord] { m_shell.setAllInOneShortcut(chord); });
        m_presets << button;
        row->addWidget(button);
    }
    row->addStretch(1);
    layout->addLayout(row);
    m_message = new SettingsText(QString(), Theme::captionFont(), &Theme::textSecondary, this);
    m_message->setAlignment(Qt::AlignHCenter);
    m_message->setWordWrap(true);
    m_message->hide();
    layout->addWidget(m_message);
    layout->addStretch(1);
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
