// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/Theme.h"

#include "ui/DesktopSettings.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>
#include <cmath>

namespace quillo {

namespace {

std::optional<Theme::Scheme> &schemeOverride()
{
    static std::optional<Theme::Scheme> value;
    return value;
}

QColor opaqueMix(const QColor &base, const QColor &over, qreal amount)
{
    return Theme::blend(base, amount, over);
}

QColor withAlpha(QColor color, qreal alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

bool dark()
{
    return Theme::scheme() == Theme::Scheme::dark;
}

QFont fontWith(QFont font, qreal points, QFont::Weight weight)
{
    // Design sizes are device-independent pixels; Qt point sizes scale with the logical DPI.
    const QScreen *screen = QGuiApplication::primaryScreen();
    const qreal dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
    font.setPointSizeF(points * 72.0 / (dpi > 0 ? dpi : 96.0));
    font.setWeight(weight);
    return font;
}

} // namespace

Theme::Scheme Theme::scheme()
{
    return schemeFor(QGuiApplication::palette());
}

Theme::Scheme Theme::schemeFor(const QPalette &fallback)
{
    if (schemeOverride())
        return *schemeOverride();
    if (const std::optional<bool> desktopDark = DesktopSettings::prefersDarkScheme())
        return *desktopDark ? Scheme::dark : Scheme::light;
    return Theme::isDark(fallback) ? Scheme::dark : Scheme::light;
}

bool Theme::isDark(const QPalette &palette)
{
    return palette.color(QPalette::Window).lightness() < palette.color(QPalette::WindowText).lightness();
}

QPalette Theme::paletteFor(Scheme scheme, const QColor &accent)
{
    const bool dark = scheme == Scheme::dark;
    const QColor window = dark ? QColor(0x2a, 0x2a, 0x2e) : QColor(0xf2, 0xf2, 0xf4);
    const QColor base = dark ? QColor(0x1f, 0x1f, 0x23) : QColor(0xff, 0xff, 0xff);
    const QColor text = dark ? QColor(0xf2, 0xf2, 0xf5) : QColor(0x1c, 0x1c, 0x1f);
    const QColor button = dark ? QColor(0x3a, 0x3a, 0x3f) : QColor(0xfb, 0xfb, 0xfc);
    const QColor highlight = accent.isValid() ? accent : QColor(0x2f, 0x7c, 0xf6);
    QPalette palette;
    const auto set = [&palette](QPalette::ColorGroup group, QPalette::ColorRole role, const QColor &c) {
        palette.setColor(group, role, c);
    };
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const bool off = group == QPalette::Disabled;
        // Disabled text is blended into its background so that it stays opaque and readable.
        const QColor groupText = off ? opaqueMix(window, text, dark ? 0.42 : 0.38) : text;
        set(group, QPalette::Window, window);
        set(group, QPalette::WindowText, groupText);
        set(group, QPalette::Base, off ? window : base);
        set(group, QPalette::AlternateBase, opaqueMix(base, text, 0.04));
        set(group, QPalette::Text, groupText);
        set(group, QPalette::Button, button);
        set(group, QPalette::ButtonText, groupText);
        set(group, QPalette::BrightText, dark ? QColor(Qt::white) : QColor(Qt::black));
        // Fusion draws frames and edges from these; each is a step away from the window towards
        // the text so that edges show in dark as well as in light.
        set(group, QPalette::Light, opaqueMix(button, text, dark ? 0.10 : 0.0));
        set(group, QPalette::Midlight, opaqueMix(window, text, dark ? 0.14 : 0.08));
        set(group, QPalette::Mid, opaqueMix(window, text, dark ? 0.28 : 0.22));
        set(group, QPalette::Dark, opaqueMix(window, text, dark ? 0.36 : 0.34));
        set(group, QPalette::Shadow, dark ? QColor(0x0a, 0x0a, 0x0c) : QColor(0x70, 0x70, 0x76));
        set(group, QPalette::Highlight, off ? opaqueMix(window, text, 0.25) : highlight);
        set(group, QPalette::HighlightedText, off ? groupText : QColor(Qt::white));
        set(group, QPalette::Link, dark ? Theme::blend(highlight, 0.25, Qt::white) : highlight);
        set(group, QPalette::LinkVisited, Theme::blend(highlight, 0.3, dark ? Qt::white : Qt::black));
        set(group, QPalette::ToolTipBase, dark ? QColor(0x38, 0x38, 0x3d) : QColor(0xff, 0xff, 0xff));
        set(group, QPalette::ToolTipText, text);
        set(group, QPalette::PlaceholderText, opaqueMix(base, text, 0.5));
    }
    return palette;
}

void Theme::setSchemeOverride(std::optional<Scheme> scheme)
{
    schemeOverride() = scheme;
}

QPalette Theme::palette()
{
    const QPalette application = QGuiApplication::palette();
    const bool wantDark = scheme() == Scheme::dark;
    if (Theme::isDark(application) == wantDark)
        return application;
    return paletteFor(scheme(), application.color(QPalette::Highlight));
}

QColor Theme::background()
{
    return palette().color(QPalette::Window);
}
QColor Theme::surface()
{
    return palette().color(QPalette::Base);
}
QColor Theme::panel()
{
    return palette().color(QPalette::Window);
}
QColor Theme::field()
{
    return palette().color(QPalette::Base);
}
QColor Theme::separator()
{
    return withAlpha(text(), dark() ? 0.16 : 0.12);
}
QColor Theme::outline()
{
    return withAlpha(text(), dark() ? 0.34 : 0.26);
}
QColor Theme::focusRing()
{
    return withAlpha(accent(), 0.75);
}
QColor Theme::fill()
{
    return withAlpha(text(), dark() ? 0.10 : 0.06);
}
QColor Theme::fillStrong()
{
    return withAlpha(text(), dark() ? 0.16 : 0.10);
}
QColor Theme::text()
{
    return palette().color(QPalette::WindowText);
}
QColor Theme::textSecondary()
{
    return withAlpha(text(), dark() ? 0.62 : 0.58);
}
QColor Theme::textTertiary()
{
    return withAlpha(text(), dark() ? 0.36 : 0.32);
}
QColor Theme::accent()
{
    return palette().color(QPalette::Highlight);
}
QColor Theme::highlight()
{
    return palette().color(QPalette::Highlight);
}
QColor Theme::accentPressed()
{
    return blend(accent(), 0.18, Qt::black);
}
QColor Theme::accentTint()
{
    return withAlpha(accent(), 0.18);
}
QColor Theme::danger()
{
    return dark() ? QColor(0xff, 0x52, 0x4a) : QColor(0xe0, 0x36, 0x2c);
}
QColor Theme::success()
{
    return dark() ? QColor(0x3e, 0xcf, 0x5e) : QColor(0x2c, 0xab, 0x48);
}
QColor Theme::accentLight()
{
    return blend(accent(), 0.12, Qt::white);
}
QColor Theme::accentDeep()
{
    return blend(accent(), 0.12, Qt::black);
}
QColor Theme::dim()
{
    return QColor::fromRgbF(0, 0, 0, 0.45f);
}
QColor Theme::flash()
{
    return QColor::fromRgbF(1, 1, 1, 0.65f);
}
QColor Theme::chip()
{
    return QColor::fromRgbF(16 / 255.f, 14 / 255.f, 22 / 255.f, 0.86f);
}

QLinearGradient Theme::accentGradient(const QRectF &rect)
{
    QLinearGradient gradient(rect.topLeft(), rect.bottomRight());
    gradient.setColorAt(0, accentLight());
    gradient.setColorAt(1, accentDeep());
    return gradient;
}

QFont Theme::systemFont(qreal points, QFont::Weight weight)
{
    return fontWith(QGuiApplication::font(), points, weight);
}

QFont Theme::monospaceFont(qreal points)
{
    return fontWith(QFontDatabase::systemFont(QFontDatabase::FixedFont), points, QFont::Medium);
}

QFont Theme::captionFont()
{
    return systemFont(11);
}
QFont Theme::tileFont()
{
    return systemFont(11, QFont::Medium);
}
QFont Theme::captionStrongFont()
{
    return systemFont(11, QFont::DemiBold);
}
QFont Theme::bodyFont()
{
    return systemFont(13);
}
QFont Theme::headlineFont()
{
    return systemFont(13, QFont::DemiBold);
}
QFont Theme::titleFont()
{
    return systemFont(13, QFont::DemiBold);
}
QFont Theme::monoSmallFont()
{
    return monospaceFont(11.5);
}
QFont Theme::monoFont()
{
    return monospaceFont(12);
}
QFont Theme::keyFont()
{
    return monospaceFont(12.5);
}
QFont Theme::displayFont()
{
    return systemFont(26, QFont::Bold);
}
QFont Theme::countdownFont()
{
    // No rounded system design here; the count's digits are drawn centred one at a time.
    return systemFont(72, QFont::Bold);
}

const QList<Ink> &Theme::inks()
{
    static const QList<Ink> palette = {
        {QStringLiteral("Vermilion"), 0xFF4A1C}, {QStringLiteral("Amber"), 0xFFB020},
        {QStringLiteral("Lime"), 0x7ED321},      {QStringLiteral("Violet"), 0x8B5CF6},
        {QStringLiteral("Sky"), 0x2F9BFF},       {QStringLiteral("Pink"), 0xEC4899},
        {QStringLiteral("White"), 0xFFFFFF},     {QStringLiteral("Ink"), 0x111214},
    };
    return palette;
}

std::optional<quint32> Theme::parseHex(const QString &input)
{
    // Only spaces and tabs are trimmed: a line break makes the text invalid.
    qsizetype begin = 0;
    qsizetype end = input.size();
    const auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (begin < end && blank(input[begin]))
        ++begin;
    while (end > begin && blank(input[end - 1]))
        --end;
    QStringView text = QStringView(input).mid(begin, end - begin);
    if (text.startsWith(QLatin1Char('#')))
        text = text.mid(1);
    if (text.size() != 6)
        return std::nullopt;
    // A leading "+" is accepted like an ordinary unsigned parse would; five digits then follow.
    QStringView digits = text.startsWith(QLatin1Char('+')) ? text.mid(1) : text;
    quint32 value = 0;
    for (QChar c : digits) {
        const int digit = QChar::isDigit(c.unicode()) && c.unicode() < 128   ? c.unicode() - '0'
                          : (c >= QLatin1Char('a') && c <= QLatin1Char('f')) ? c.unicode() - 'a' + 10
                          : (c >= QLatin1Char('A') && c <= QLatin1Char('F')) ? c.unicode() - 'A' + 10
                                                                             : -1;
        if (digit < 0)
            return std::nullopt;
        value = value * 16 + quint32(digit);
    }
    return value;
}

quint32 Theme::hexFromColor(const QColor &color)
{
    // Extended-range components (outside 0...1) are clamped per channel; alpha never counts.
    const QColor rgb =
        color.spec() == QColor::ExtendedRgb || color.spec() == QColor::Rgb ? color : color.toRgb();
    const auto channel = [](float component) {
        return quint32(std::clamp<long>(std::lround(double(component) * 255.0), 0, 255));
    };
    return channel(rgb.redF()) << 16 | channel(rgb.greenF()) << 8 | channel(rgb.blueF());
}

QColor Theme::colorFromHex(quint32 hex)
{
    return QColor::fromRgb((hex >> 16) & 0xFF, (hex >> 8) & 0xFF, hex & 0xFF);
}

QColor Theme::blend(const QColor &base, qreal fraction, const QColor &other)
{
    if (!base.isValid())
        return base;
    if (!other.isValid())
        return base.toRgb();
    const qreal f = std::clamp(fraction, 0.0, 1.0);
    const QColor a = base.toRgb();
    const QColor b = other.toRgb();
    const auto mix = [f](float x, float y) { return float(x * (1 - f) + y * f); };
    return QColor::fromRgbF(mix(a.redF(), b.redF()), mix(a.greenF(), b.greenF()), mix(a.blueF(), b.blueF()),
                            mix(a.alphaF(), b.alphaF()));
}

QList<ShadowLayer> Theme::hudShadowLayers(Scheme scheme)
{
    if (scheme == Scheme::dark)
        return {{12, 40, 0.45}};
    return {{1, 2, 0.06}, {10, 30, 0.12}};
}

QMargins Theme::hudShadowMargins()
{
    return shadowMargins(hudShadowLayers(Scheme::dark) + hudShadowLayers(Scheme::light));
}

} // namespace quillo
