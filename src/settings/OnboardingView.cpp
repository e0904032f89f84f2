// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/OnboardingView.h"

#include "settings/AfterCaptureStep.h"
#include "settings/OnboardingModel.h"
#include "settings/OnboardingShell.h"
#include "settings/PermissionsStep.h"
#include "settings/ShortcutStep.h"
#include "settings/SystemShortcutsStep.h"
#include "settings/WelcomeStep.h"
#include "ui/GhostButtonStyle.h"
#include "ui/GradientButtonStyle.h"
#include "ui/Motion.h"
#include "ui/StyledButton.h"
#include "ui/Theme.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QShortcut>
#include <QVBoxLayout>

namespace quillo {

namespace {

const Spring stepSpring{0.28, 0.86, 0};

// One capsule per step; the current one long and in the accent gradient.
class StepIndicator : public QWidget
{
public:
    explicit StepIndicator(OnboardingModel &model, QWidget *parent) : QWidget(parent), m_model(model)
    {
        setFixedHeight(6);
    }

    QSize sizeHint() const override
    {
        const qsizetype count = m_model.steps().size();
        return {int(count * 6 + (count - 1) * 5 + (m_model.index() >= 0 ? 12 : 0)), 6};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        qreal x = 0;
        for (qsizetype i = 0; i < m_model.steps().size(); ++i) {
            const bool current = i == m_model.index();
            const QRectF capsule(x, 0, current ? 18 : 6, 6);
            painter.setBrush(current ? QBrush(Theme::accentGradient(capsule)) : QBrush(Theme::fillStrong()));
            painter.drawRoundedRect(capsule, 3, 3);
            x += capsule.width() + 5;
        }
    }

private:
    OnboardingModel &m_model;
};

// The bar along the bottom: the window's background with a hairline on top.
class NavigationBar : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Theme::background());
        painter.fillRect(QRect(0, 0, width(), 1), Theme::separator());
    }
};

} // namespace

OnboardingView::OnboardingView(OnboardingModel &model, OnboardingShell &shell, CapturePreferences &capture,
                               const QString &exportFolderShown, std::function<void()> finish,
                               QWidget *parent)
    : QWidget(parent), m_model(model), m_shell(shell), m_capture(capture),
      m_exportFolderShown(exportFolderShown), m_finish(std::move(finish))
{
    setFixedSize(fixedSize);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_stepArea = new QWidget(this);
    auto *stepLayout = new QVBoxLayout(m_stepArea);
    stepLayout->setContentsMargins(40, 28, 40, 0);
    layout->addWidget(m_stepArea, 1);

    auto *bar = new NavigationBar(this);
    bar->setFixedHeight(navigationHeight);
    auto *barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(20, 0, 20, 0);
    barLayout->setSpacing(8);
    m_indicator = new StepIndicator(model, bar);
    barLayout->addWidget(m_indicator, 0, Qt::AlignVCenter);
    barLayout->addStretch(1);
    m_back = new StyledButton(std::make_unique<GhostButtonStyle>(8, 30, false), tr("Back"), bar);
    m_primary = new StyledButton(std::make_unique<GradientButtonStyle>(10, 30, 14), QString(), bar);
    barLayout->addWidget(m_back);
    barLayout->addWidget(m_primary);
    layout->addWidget(bar);

    connect(m_back, &QAbstractButton::clicked, &m_model, &OnboardingModel::back);
    connect(m_primary, &QAbstractButton::clicked, this, &OnboardingView::primaryAction);
    // Return presses the primary button wherever the focus is, as a dialog's default button would.
    for (const QKeySequence &key : {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)}) {
        auto *shortcut = new QShortcut(key, this);
        connect(shortcut, &QShortcut::activated, this, &OnboardingView::primaryAction);
    }
    connect(&m_model, &OnboardingModel::stepChanged, this, &OnboardingView::showStep);
    connect(&m_model, &OnboardingModel::stepsChanged, this, &OnboardingView::showNavigation);
    connect(&m_shell, &OnboardingShell::permissionsChanged, this, &OnboardingView::showNavigation);
    showStep();
}

QString OnboardingView::primaryTitle(OnboardingStep step)
{
    switch (step) {
    case OnboardingStep::welcome:
        return tr("Get started");
    case OnboardingStep::afterCapture:
        return tr("Start capturing");
    default:
        return tr("Continue");
    }
}

QWidget *OnboardingView::makeStep(OnboardingStep step)
{
    switch (step) {
    case OnboardingStep::welcome:
        return new WelcomeStep;
    case OnboardingStep::permissions:
        return new PermissionsStep(m_shell);
    case OnboardingStep::systemShortcuts:
        return new SystemShortcutsStep(m_shell);
    case OnboardingStep::shortcut:
        return new ShortcutStep(m_shell);
    case OnboardingStep::afterCapture:
        return new AfterCaptureStep(m_capture, m_exportFolderShown);
    }
    return new QWidget;
}

void OnboardingView::showStep()
{
    // Each step starts afresh: its header pops again and its transient state is new.
    delete m_stepView;
    m_stepView = makeStep(m_model.step());
    m_stepArea->layout()->addWidget(m_stepView);
    auto *fade = new QGraphicsOpacityEffect(m_stepView);
    fade->setOpacity(0);
    m_stepView->setGraphicsEffect(fade);
    QPropertyAnimation *animation = Motion::animateView(fade, "opacity", 1.0, stepSpring);
    connect(animation, &QAbstractAnimation::finished, m_stepView,
            [view = m_stepView] { view->setGraphicsEffect(nullptr); });
    showNavigation();
}

void OnboardingView::showNavigation()
{
    const OnboardingStep step = m_model.step();
    m_back->setVisible(m_model.index() > 0);
    m_primary->setText(primaryTitle(step));
    m_primary->updateGeometry();
    const bool waiting = step == OnboardingStep::permissions &&
                         !(m_shell.isGranted(OnboardingShell::Permission::screenRecording) &&
                           m_shell.isGranted(OnboardingShell::Permission::accessibility));
    m_primary->setEnabled(!waiting);
    m_indicator->updateGeometry();
    m_indicator->update();
}

void OnboardingView::primaryAction()
{
    if (!m_primary->isEnabled())
        return;
    if (m_model.isLast())
        m_finish();
    else
        m_model.next();
}

void OnboardingView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Theme::background());
}

} // namespace quillo
