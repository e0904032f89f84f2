// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/WelcomeStep.h"

#include "settings/StepHeader.h"

#include <QVBoxLayout>

namespace quillo {

WelcomeStep::WelcomeStep(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch(1);
    layout->addWidget(new StepHeader(std::nullopt, tr("Welcome to Quillo"),
                                     tr("Fast, beautiful screenshots from your tray. A few quick steps and "
                                        "you're capturing.")));
    layout->addStretch(1);
}

} // namespace quillo
