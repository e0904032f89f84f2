// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QVariant>
#include <QWidget>
#include <functional>

class QAbstractButton;

namespace quillo {

// A choice among a few options, drawn as one joined control: filled, the segments share the full
// width; otherwise each takes its natural size. Options are compared as QVariants; a selection that
// is not among the options selects no segment. The arrow keys choose the neighbouring segment.
class HSegmented : public QWidget
{
    Q_OBJECT
public:
    using Label = std::function<QString(const QVariant &)>;

    HSegmented(const QVariantList &options, const QVariant &selection, Label label, bool fill,
               QWidget *parent = nullptr);

    QVariant selection() const { return m_selection; }
    void setSelection(const QVariant &selection);
    const QVariantList &options() const { return m_options; }
    // Index of the selected option, or -1 when the selection is not among the options.
    int selectedIndex() const;
    QList<QAbstractButton *> segments() const { return m_segments; }

signals:
    // Only for the user's choice of a segment.
    void selectionChanged(const QVariant &selection);

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void choose(int index);
    void refresh();

    QVariantList m_options;
    QVariant m_selection;
    QList<QAbstractButton *> m_segments;
};

} // namespace quillo
