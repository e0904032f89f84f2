// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QComboBox>
#include <QVariant>
#include <functional>

namespace quillo {

// A pop-up menu picker over a list of options; a selection not among them shows no item. The wheel
// changes the selection only while the picker has the keyboard focus; otherwise it scrolls what encloses it.
class HPopup : public QComboBox
{
    Q_OBJECT
public:
    using Label = std::function<QString(const QVariant &)>;

    HPopup(const QVariantList &options, const QVariant &selection, Label label, int minWidth,
           QWidget *parent = nullptr);

    QVariant selection() const { return m_selection; }
    void setSelection(const QVariant &selection);

signals:
    // Only for the user's choice.
    void selectionChanged(const QVariant &selection);

protected:
    void wheelEvent(QWheelEvent *event) override;

private:
    QVariantList m_options;
    QVariant m_selection;
};

} // namespace quillo
