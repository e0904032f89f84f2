// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;

namespace quillo {

class HSlider;
class PinModel;

// The hover toolbar of a pin: copy, edit, opacity slider and readout, click-through lock, zoom readout and
// close. It shows the pin's model live and reports what the user does through its signals.
class PinToolbar : public QWidget
{
    Q_OBJECT

public:
    explicit PinToolbar(PinModel *model, QWidget *parent = nullptr);

    HSlider *opacitySlider() const { return m_slider; }
    QString opacityText() const;
    QString zoomText() const;

signals:
    void copyRequested();
    void editRequested();
    void lockRequested();
    void closeRequested();
    void opacityChanged(double opacity);
    void hoverLeft();

protected:
    void leaveEvent(QEvent *event) override;

private:
    void refresh();

    QPointer<PinModel> m_model;
    HSlider *m_slider;
    QLabel *m_opacity;
    QLabel *m_zoom;
};

} // namespace quillo
