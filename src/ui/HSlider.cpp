// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/HSlider.h"

#include "ui/KitStyle.h"
#include "ui/PageWheel.h"
#include "ui/Theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <cmath>

namespace quillo {

namespace {
// A continuous slider still moves in whole positions; this many make it smooth enough.
constexpr int continuousPositions = 1000;
// A key moves a continuous slider by 1 % of its range, Page Up and Down by 10 %.
constexpr int continuousKeyStep = continuousPositions / 100;
constexpr int pageSteps = 10;
} // namespace

HSlider::HSlider(double value, double minimum, double maximum, std::optional<double> step,
                 const QStringList &ticks, std::optional<int> width, QWidget *parent)
    : QWidget(parent), m_value(value), m_minimum(std::min(minimum, maximum)),
      m_maximum(std::max(minimum, maximum)), m_step(step && *step > 0 ? step : std::nullopt),
      m_slider(new QSlider(Qt::Horizontal, this))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    m_slider->setAttribute(Qt::WA_MacSmallSize);
    const int positions = m_step ? int(std::lround((m_maximum - m_minimum) / *m_step)) : continuousPositions;
    m_slider->setRange(0, std::max(0, positions));
    const int keyStep = m_step ? 1 : continuousKeyStep;
    m_slider->setSingleStep(keyStep);
    m_slider->setPageStep(m_step ? std::max(1, positions / pageSteps) : keyStep * pageSteps);
    m_slider->setStyle(KitStyle::shared());
    m_slider->setFocusPolicy(Qt::StrongFocus);
    m_slider->installEventFilter(this);
    column->addWidget(m_slider);
    if (!ticks.isEmpty()) {
        auto *row = new QHBoxLayout;
        row->setSpacing(0);
        for (qsizetype i = 0; i < ticks.size(); ++i) {
            if (i > 0)
                row->addStretch(1);
            auto *label = new QLabel(ticks[i], this);
            label->setFont(Theme::systemFont(10.5));
            row->addWidget(label);
            m_tickLabels.append(label);
        }
        column->addLayout(row);
    }
    if (width)
        setFixedWidth(*width);
    setValue(value);
    connect(m_slider, &QSlider::valueChanged, this, [this](int position) {
        m_value = valueAt(position);
        updateTicks();
        emit valueChanged(m_value);
        // A key or a wheel step is a whole interaction of its own.
        if (!m_pointerEditing && !m_slider->isSliderDown())
            emit editingEnded();
    });
    connect(m_slider, &QSlider::sliderReleased, this, [this] {
        m_pointerEditing = false;
        emit editingEnded();
    });
}

bool HSlider::eventFilter(QObject *watched, QEvent *event)
{
    // Only a slider the user focused (a click, Tab) takes the wheel.
    if (watched == m_slider && PageWheel::keptFromUnfocused(m_slider, event))
        return true;
    if (watched == m_slider && event->type() == QEvent::MouseButtonPress && m_slider->isEnabled()) {
        // The knob jumps to the press before the slider counts as down; that jump is part of the
        // interaction that the release ends.
        m_pointerEditing = true;
    }
    if (watched == m_slider && event->type() == QEvent::MouseButtonRelease && m_pointerEditing &&
        !m_slider->isSliderDown()) {
        // A press the slider did not take as a drag (another button) ends here.
        m_pointerEditing = false;
    }
    return QWidget::eventFilter(watched, event);
}

void HSlider::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::EnabledChange)
        updateTicks();
}

void HSlider::setValue(double value)
{
    m_value = value;
    const QSignalBlocker blocker(m_slider);
    m_slider->setValue(positionFor(value));
    updateTicks();
}

int HSlider::positionFor(double value) const
{
    const double clamped = std::clamp(value, m_minimum, m_maximum);
    const double span = m_maximum - m_minimum;
    if (span <= 0)
        return 0;
    return int(std::lround((clamped - m_minimum) / span * m_slider->maximum()));
}

double HSlider::valueAt(int position) const
{
    if (m_step)
        return std::min(m_maximum, m_minimum + position * *m_step);
    const int positions = std::max(1, m_slider->maximum());
    return m_minimum + (m_maximum - m_minimum) * position / positions;
}

std::optional<int> HSlider::highlightedTick(double value, qsizetype tickCount)
{
    const double rounded = std::round(value); // halves away from zero
    if (!std::isfinite(rounded) || rounded < 0 || rounded >= double(tickCount))
        return std::nullopt;
    return int(rounded);
}

void HSlider::updateTicks()
{
    const std::optional<int> highlighted = highlightedTick(m_value, m_tickLabels.size());
    for (int i = 0; i < m_tickLabels.size(); ++i) {
        QPalette palette = m_tickLabels[i]->palette();
        const QColor color = highlighted == i ? Theme::text() : Theme::textSecondary();
        palette.setColor(QPalette::Active, QPalette::WindowText, color);
        palette.setColor(QPalette::Inactive, QPalette::WindowText, color);
        palette.setColor(QPalette::Disabled, QPalette::WindowText, Theme::textTertiary());
        m_tickLabels[i]->setPalette(palette);
    }
}

} // namespace quillo
