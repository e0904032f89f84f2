// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "backgrounds/SelectableButton.h"
#include "core/BackgroundPresetData.h"

#include <QImage>

#include <optional>

namespace quillo {

// One picture choice of the background panel (Wallpaper, Blurred, Custom): an 80 x 52 preview of the
// picture, or a placeholder without one, and its title under it.
class BackgroundImageTile : public SelectableButton
{
    Q_OBJECT

public:
    static constexpr QSize pictureSize{80, 52};

    BackgroundImageTile(const QString &title, BackgroundPresetData::ImageKind kind, bool blur,
                        QWidget *parent = nullptr);

    BackgroundPresetData::ImageKind kind() const { return m_kind; }
    // The tile's blur flag; the Custom tile keeps the recipe's.
    bool blur() const { return m_blur; }
    void setBlur(bool blur) { m_blur = blur; }
    void setPicture(const std::optional<QImage> &picture);
    bool hasPicture() const { return m_picture.has_value(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    qreal focusRingRadius() const override { return 10; }

private:
    QRectF pictureFrame() const;

    BackgroundPresetData::ImageKind m_kind;
    bool m_blur;
    std::optional<QImage> m_picture;
};

} // namespace quillo
