// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editor/ActiveIconButton.h"
#include "ui/HUDBackground.h"

#include <QList>
#include <QStringList>

class QAbstractButton;

namespace quillo {

class EditorRootViewHost;
class StyledButton;

// The floating bar of a crop in progress: aspect choices, the snap switch, "Cancel" and "Apply". It only
// calls the canvas's crop operations and flips the snap flag.
class CropBar : public HUDBackground
{
    Q_OBJECT
public:
    static const QStringList aspectLabels;

    explicit CropBar(EditorRootViewHost &host, QWidget *parent = nullptr);

    const QList<StyledButton *> &aspectButtons() const { return m_aspects; }
    ActiveIconButton *snapButton() const { return m_snap; }
    QAbstractButton *cancelButton() const { return m_cancel; }
    QAbstractButton *applyButton() const { return m_apply; }

private:
    void refresh();

    EditorRootViewHost &m_host;
    QList<StyledButton *> m_aspects;
    ActiveIconButton *m_snap;
    QAbstractButton *m_cancel;
    QAbstractButton *m_apply;
};

} // namespace quillo
