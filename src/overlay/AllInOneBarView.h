// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/PreferenceTypes.h"
#include "overlay/OverlayIntent.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace quillo {

class AllInOneState;
class HPopup;
class ModeTile;
class SizeField;
class StyledButton;
struct Spring;

// The bar's content: a capsule of four mode tiles and four tool tiles, and a capsule with the typed size,
// the aspect lock and the aspect preset, 10 points apart on 20 points of transparent padding, and around
// that the further room their shadows need. It reads and changes the state only; Esc cancels the session.
class AllInOneBarView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int padding = 20;
    // Transparent room outside the padding, only for the capsules' shadows.
    static QMargins shadowRoom();

    explicit AllInOneBarView(AllInOneState &state, QWidget *parent = nullptr);

    // For checks and screenshots: the tiles in their order, the size fields and the lock.
    const QList<ModeTile *> &tiles() const { return m_tiles; }
    SizeField *widthField() const { return m_width; }
    SizeField *heightField() const { return m_height; }
    StyledButton *lockButton() const { return m_lock; }
    HPopup *presetPopup() const { return m_preset; }
    // The capsules' visible shapes, in this widget's coordinates: the only parts of the panel that take
    // clicks.
    QRegion capsules() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QWidget *makeTiles();
    QWidget *makeSize();
    // A choice made on the bar itself: the highlight moves between tiles with the selection spring.
    void switchTiles(const std::function<void()> &choose);
    void updateTiles();
    void updateFields();
    void updateLock();
    void cutPanel();

    AllInOneState &m_state;
    QList<ModeTile *> m_tiles;
    QList<QWidget *> m_capsules;
    SizeField *m_width = nullptr;
    SizeField *m_height = nullptr;
    StyledButton *m_lock = nullptr;
    HPopup *m_preset = nullptr;
    const Spring *m_tileSpring;
};

} // namespace quillo
