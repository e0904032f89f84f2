// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/OnboardingStep.h"

#include <QList>
#include <QObject>
#include <QStringView>

namespace quillo {

class DefaultsStore;

// The steps of one onboarding run and the one shown. Every move stores the step shown under
// "onboardingResumeStep", so that a run left part-way resumes there. Main thread only.
class OnboardingModel : public QObject
{
    Q_OBJECT

public:
    static constexpr QStringView resumeStepKey = u"onboardingResumeStep";

    // Starts at welcome; writes nothing.
    OnboardingModel(DefaultsStore &store, QList<OnboardingStep> steps, QObject *parent = nullptr);

    // welcome, permissions, the system-shortcuts step only when the desktop's keys are in the way, the
    // shortcut, the after-capture choice.
    static QList<OnboardingStep> makeSteps(bool shortcutConflict, bool competitorRunning);

    OnboardingStep step() const { return m_step; }
    // Always stores the step; notifies only on a change.
    void setStep(OnboardingStep step);
    const QList<OnboardingStep> &steps() const { return m_steps; }
    void setSteps(const QList<OnboardingStep> &steps);

    // The index of the step in the list, none when the list does not hold it.
    qsizetype index() const { return m_steps.indexOf(m_step); }
    bool isLast() const;
    void next();
    void back();

signals:
    void stepChanged();
    void stepsChanged();

private:
    DefaultsStore &m_store;
    OnboardingStep m_step = OnboardingStep::welcome;
    QList<OnboardingStep> m_steps;
};

} // namespace quillo
