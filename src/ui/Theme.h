// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/Ink.h"
#include "ui/ShadowLayer.h"

#include <QColor>
#include <QFont>
#include <QLinearGradient>
#include <QList>
#include <QPalette>
#include <QString>
#include <optional>

namespace quillo {

// The single source of the look: colours, fonts, the accent gradient, shadows and the ink palette,
// plus the conversions between colours and the 0xRRGGBB integers that everything stores.
// Colours are resolved on every call so that they follow the desktop's light or dark scheme and its
// accent (the palette's highlight) while the application runs.
class Theme
{
public:
    using Ink = quillo::Ink;
    enum class Scheme { light, dark };

    // The scheme in use: the override when one is set, else the desktop's.
    static Scheme scheme();
    // The scheme in use when the desktop states none and the platform's palette is fallback.
    static Scheme schemeFor(const QPalette &fallback);
    // Forces a scheme (the gallery renders both); nullopt returns to the desktop's.
    static void setSchemeOverride(std::optional<Scheme> scheme);
    // The palette the kit draws with: the application's when it matches the scheme, else a
    // neutral palette of that scheme that keeps the application's accent.
    static QPalette palette();
    // A complete palette of a scheme around an accent: every role, the disabled group, and
    // outlines (Light, Mid, Dark, Shadow) that stand out on the window in both schemes.
    static QPalette paletteFor(Scheme scheme, const QColor &accent);
    // Whether a palette draws light text on a dark window.
    static bool isDark(const QPalette &palette);

    static QColor background();
    static QColor surface();
    static QColor panel();
    static QColor field();
    static QColor separator();
    // The edge of a control (check box, unselected segment), stronger than a separator.
    static QColor outline();
    // The ring that marks keyboard focus.
    static QColor focusRing();
    static QColor fill();
    static QColor fillStrong();
    static QColor text();
    static QColor textSecondary();
    static QColor textTertiary();
    static QColor accent();
    static QColor highlight();
    static QColor accentPressed();
    static QColor accentTint();
    static QColor danger();
    static QColor success();
    static QColor accentLight();
    static QColor accentDeep();
    static QColor dim();
    static QColor flash();
    static QColor chip();

    // Top-leading to bottom-trailing over the given rectangle.
    static QLinearGradient accentGradient(const QRectF &rect);

    static QFont captionFont();
    static QFont tileFont();
    static QFont captionStrongFont();
    static QFont bodyFont();
    static QFont headlineFont();
    static QFont titleFont();
    static QFont monoSmallFont();
    static QFont monoFont();
    static QFont keyFont();
    static QFont displayFont();
    static QFont countdownFont();
    // The system font at a size in points of the design (one point = one device-independent pixel).
    static QFont systemFont(qreal points, QFont::Weight weight = QFont::Normal);

    static const QList<Ink> &inks();

    // A colour typed by the user: optional spaces or tabs around, one optional "#", six hex digits.
    static std::optional<quint32> parseHex(const QString &text);
    static quint32 hexFromColor(const QColor &color);
    static QColor colorFromHex(quint32 hex);
    // Linear blend of base with the fraction of other, alpha included.
    static QColor blend(const QColor &base, qreal fraction, const QColor &other);

    // The HUD shadow stacks: one deep layer in dark, two soft ones in light.
    static QList<ShadowLayer> hudShadowLayers(Scheme scheme);
    // Room for the HUD shadow of either scheme, so that a switch of scheme never changes sizes.
    static QMargins hudShadowMargins();

private:
    static QFont monospaceFont(qreal points);
};

} // namespace quillo
