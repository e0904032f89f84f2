// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/OnboardingModel.h"

#include "core/AssignIfChanged.h"
#include "core/DefaultsStore.h"

#include <algorithm>

namespace quillo {

OnboardingModel::OnboardingModel(DefaultsStore &store, QList<OnboardingStep> steps, QObject *parent)
    : QObject(parent), m_store(store), m_steps(std::move(steps))
{
}

QList<OnboardingStep> OnboardingModel::makeSteps(bool shortcutConflict, bool competitorRunning)
{
    QList<OnboardingStep> steps{OnboardingStep::welcome, OnboardingStep::permissions};
    if (shortcutConflict || competitorRunning)
        steps << OnboardingStep::systemShortcuts;
    steps << OnboardingStep::shortcut << OnboardingStep::afterCapture;
    return steps;
}

void OnboardingModel::setStep(OnboardingStep step)
{
    const bool changed = step != m_step;
    m_step = step;
    m_store.setValue(resumeStepKey, int(step));
    if (changed)
        emit stepChanged();
}

void OnboardingModel::setSteps(const QList<OnboardingStep> &steps)
{
    assignIfChanged(m_steps, steps, this, &OnboardingModel::stepsChanged);
}

bool OnboardingModel::isLast() const
{
    // A step missing from the list counts as the first.
    return std::max<qsizetype>(index(), 0) + 1 == m_steps.size();
}

void OnboardingModel::next()
{
    if (isLast())
        return;
    setStep(m_steps.at(std::max<qsizetype>(index(), 0) + 1));
}

void OnboardingModel::back()
{
    if (index() <= 0)
        return;
    setStep(m_steps.at(index() - 1));
}

} // namespace quillo
