// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

namespace quillo {

// A green disc whose white tick draws itself once when the check comes into view.
class GrantedCheck : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(qreal progress READ progress WRITE setProgress)

public:
    static constexpr int side = 24;
    static constexpr double drawSeconds = 0.28;

    explicit GrantedCheck(QWidget *parent = nullptr);

    // How much of the tick is drawn, 0 ... 1.
    qreal progress() const { return m_progress; }
    void setProgress(qreal progress);

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    qreal m_progress = 0;
    bool m_drawn = false;
};

} // namespace quillo
