// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>

class QVariantAnimation;

namespace quillo {

class HUDBackground;
class TimerModel;

// The countdown disc: a round HUD of 160 points in the middle of its 320-point panel, the remaining seconds
// in large digits, and a ring that drains by one step per second inside it. The disc is laid out by its
// visible edge, its shadow falling on the panel's room around it. It pops in when shown, disc, ring and
// digit growing from 0.6 together; each new digit shrinks in over the old one as that fades.
class TimerDiscView : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(qreal pop READ pop WRITE setPop)

public:
    static constexpr int discSide = 160;
    static constexpr int panelSide = 320;

    explicit TimerDiscView(TimerModel &model, QWidget *parent = nullptr);

    // Share of the ring still drawn: where the current second starts, less what of it has passed (at most
    // the whole second, so a long second never runs into the next step).
    static double ringFraction(int remaining, int total, double elapsedSeconds);

    qreal pop() const { return m_pop; }
    void setPop(qreal pop);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void digitChanged();
    void paintFace();
    // The disc at the pop's scale; a panel without a compositor is cut to it.
    void placeDisc();
    qreal popScale() const;

    QPointer<TimerModel> m_model;
    HUDBackground *m_disc = nullptr;
    QWidget *m_face = nullptr;
    QElapsedTimer m_stepStart;
    QTimer m_frames;
    qreal m_pop = 0;
    int m_shownDigit;
    int m_previousDigit = -1;
    qreal m_digitProgress = 1;
    QVariantAnimation *m_digitAnimation;
};

} // namespace quillo
