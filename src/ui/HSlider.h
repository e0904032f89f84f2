// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>
#include <QWidget>
#include <optional>

class QLabel;
class QSlider;

namespace quillo {

// A small slider over a range of doubles, optionally stepped, with optional tick labels under it.
// Tick labels are meant for ranges over the tick indexes: the label whose index is the value
// (rounded, halves away from zero) is highlighted.
// A click on the track puts the knob where the click was (a stepped slider: on the nearest step)
// and goes on as a drag; arrow keys move one step (continuous: 1 % of the range), Page Up and Down
// ten times as far. The wheel moves it only while it has the keyboard focus; otherwise the wheel goes on
// to what encloses it (a page scrolls). Every interaction (a drag or click, a key, a wheel turn) ends with
// exactly one editingEnded, so that whatever commits or makes an undo step on it sees every change.
class HSlider : public QWidget
{
    Q_OBJECT
public:
    HSlider(double value, double minimum, double maximum, std::optional<double> step = std::nullopt,
            const QStringList &ticks = {}, std::optional<int> width = std::nullopt,
            QWidget *parent = nullptr);

    double value() const { return m_value; }
    // Programmatic changes notify nobody.
    void setValue(double value);
    double minimum() const { return m_minimum; }
    double maximum() const { return m_maximum; }
    QSlider *slider() const { return m_slider; }
    QList<QLabel *> tickLabels() const { return m_tickLabels; }

    // The tick to highlight for a value, or nullopt when the rounded value is no tick's index.
    static std::optional<int> highlightedTick(double value, qsizetype tickCount);

signals:
    // The user moved the knob or clicked the track.
    void valueChanged(double value);
    // The user finished one interaction: let go of the knob, pressed a key, turned the wheel.
    void editingEnded();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    int positionFor(double value) const;
    double valueAt(int position) const;
    void updateTicks();

    double m_value;
    double m_minimum;
    double m_maximum;
    std::optional<double> m_step;
    QSlider *m_slider;
    QList<QLabel *> m_tickLabels;
    // Between a press on the slider and its release, changes belong to that one interaction.
    bool m_pointerEditing = false;
};

} // namespace quillo
