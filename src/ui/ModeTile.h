// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/KitButton.h"

namespace quillo {

// The large capture-mode tile: a symbol over a caption. Active tiles keep an accent tint; a
// disabled tile (a mode not available yet) ignores clicks and says so in its tooltip.
class ModeTile : public KitButton
{
    Q_OBJECT
    Q_PROPERTY(qreal activeProgress READ activeProgress WRITE setActiveProgress)
public:
    static constexpr qreal disabledOpacity = 0.4;

    ModeTile(const QString &symbol, const QString &label, bool active = false, bool disabled = false,
             QWidget *parent = nullptr);

    bool isActive() const { return m_active; }
    // The tint follows the hover spring, or the one a switch between tiles asks for.
    void setActive(bool active);
    void setActive(bool active, const Spring &spring);
    // The tile's own state (a mode not available yet), apart from a disabled parent.
    bool isDisabled() const { return m_disabled; }
    void setDisabled(bool disabled);
    qreal activeProgress() const { return m_activeProgress; }
    void setActiveProgress(qreal progress);
    QString label() const { return text(); }

    qreal currentOpacity() const;
    QColor currentFill() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    qreal focusRingRadius() const override { return 11; }

private:
    void updateToolTip();

    QString m_symbol;
    bool m_active;
    bool m_disabled;
    qreal m_activeProgress;
};

} // namespace quillo
