// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class QAbstractButton;

namespace quillo {

class Preferences;
class SettingsShell;
class SubsystemGate;

// Which delivery steps run after a screenshot and after a recording: one row per step, one checkbox per
// kind of capture bound to its setting, a dash where a step makes no sense for that kind. Cells of a step
// or a kind whose subsystem is not part of the build are greyed out, with a note below the matrix.
class AfterCaptureMatrix : public QWidget
{
    Q_OBJECT

public:
    static constexpr int columnWidth = 90;
    static constexpr int rowHeight = 32;
    static constexpr int headerHeight = 30;

    enum class Column { screenshot, recording };

    AfterCaptureMatrix(Preferences &prefs, SettingsShell &shell, QWidget *parent = nullptr);

    static int rowCount();
    // The checkbox of a row and column, null where the cell is a dash.
    QAbstractButton *cell(int row, Column column) const;
    SubsystemGate *gate() const { return m_gate; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *makeCell(QObject *group, const char *property, const QString &accessibleName);

    QList<QAbstractButton *> m_cells; // two per row, nulls for dashes
    QList<QWidget *> m_rows;
    SubsystemGate *m_gate;
};

} // namespace quillo
