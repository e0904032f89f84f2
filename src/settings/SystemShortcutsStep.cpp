// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/SystemShortcutsStep.h"

#include "settings/OnboardingShell.h"
#include "settings/OutlinedCard.h"
#include "settings/SettingsText.h"
#include "settings/StepHeader.h"
#include "ui/GradientButtonStyle.h"
#include "ui/IconLibrary.h"
#include "ui/StyledButton.h"
#include "ui/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace quillo {

namespace {

// A symbol and a text on one line, both in one colour.
QWidget *symbolLabel(const QString &symbol, const QString &text, const QFont &font, SettingsText::Color color)
{
    auto *holder = new QWidget;
    auto *layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    auto *icon = new QLabel(holder);
    icon->setPixmap(IconLibrary::pixmap(symbol, 14, color(), holder->devicePixelRatioF()));
    layout->addWidget(icon);
    layout->addWidget(new SettingsText(text, font, color, holder));
    return holder;
}

// The instruction box: a card with a hairline edge.
class Box : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        paintOutlinedCard(painter, QRectF(rect()), Theme::surface(), Theme::separator());
    }
};

} // namespace

SystemShortcutsStep::SystemShortcutsStep(OnboardingShell &shell, QWidget *parent)
    : QWidget(parent), m_shell(shell), m_enabled(shell.hasShortcutConflict()),
      m_competitor(shell.competitorRunning())
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(18);
    const QString keys = tr("%1, %2 and %3")
                             .arg(shell.shortcutText({Qt::Key_3, Qt::ControlModifier | Qt::ShiftModifier}),
                                  shell.shortcutText({Qt::Key_4, Qt::ControlModifier | Qt::ShiftModifier}),
                                  shell.shortcutText({Qt::Key_5, Qt::ControlModifier | Qt::ShiftModifier}));
    layout->addWidget(
        new StepHeader(QStringLiteral("keyboard"), tr("Free up %1").arg(keys),
                       tr("Turn off the desktop's screenshot shortcuts so Quillo can use these keys. "
                          "Quillo never changes system settings for you.")));
    m_instructions = makeInstructions();
    layout->addWidget(m_instructions);
    m_off = symbolLabel(QStringLiteral("checkmark.circle.fill"), tr("Desktop screenshot shortcuts are off"),
                        Theme::headlineFont(), &Theme::success);
    layout->addWidget(m_off, 0, Qt::AlignHCenter);
    m_warning = symbolLabel(QStringLiteral("exclamationmark.triangle.fill"), competitorText(QString()),
                            Theme::captionFont(), &Theme::textSecondary);
    m_warningText = m_warning->findChild<SettingsText *>();
    layout->addWidget(m_warning, 0, Qt::AlignHCenter);
    layout->addStretch(1);

    connect(&m_shell, &OnboardingShell::shortcutConflictChanged, this, &SystemShortcutsStep::refreshState);
    connect(&m_refresh, &QTimer::timeout, this, &SystemShortcutsStep::refreshState);
    m_refresh.start(refreshMs);
    showState();
}

QWidget *SystemShortcutsStep::makeInstructions()
{
    auto *box = new Box;
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(14, 14, 14, 14);
    layout->setSpacing(6);
    layout->addWidget(new SettingsText(tr("Settings › Keyboard › Keyboard Shortcuts › Screenshots"),
                                       Theme::headlineFont(), &Theme::text));
    auto *how =
        new SettingsText(tr("Turn off or change the shortcuts that take a screenshot, a screenshot of a "
                            "window and a screen recording with these keys."),
                         Theme::captionFont(), &Theme::textSecondary);
    how->setWordWrap(true);
    layout->addWidget(how);
    layout->addSpacing(4);
    auto *open =
        new StyledButton(std::make_unique<GradientButtonStyle>(8, 28, 14), tr("Open Keyboard Shortcuts"));
    connect(open, &QAbstractButton::clicked, this, [this] { m_shell.openShortcutSettings(); });
    layout->addWidget(open, 0, Qt::AlignLeft);
    return box;
}

void SystemShortcutsStep::refreshState()
{
    m_enabled = m_shell.hasShortcutConflict();
    m_competitor = m_shell.competitorRunning();
    showState();
}

QString SystemShortcutsStep::competitorText(const QString &program)
{
    if (program.isEmpty())
        return tr("Another screenshot program is running — its shortcuts will also conflict.");
    return tr("%1 is running — its shortcuts will also conflict.").arg(program);
}

void SystemShortcutsStep::showState()
{
    m_instructions->setVisible(m_enabled);
    m_off->setVisible(!m_enabled);
    m_warning->setVisible(m_competitor);
    m_warningText->setText(competitorText(m_shell.runningCompetitor()));
}

} // namespace quillo
