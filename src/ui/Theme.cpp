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

bool isDarkPalette(const QPalette &palette)
{
    return palette.color(QPalette::Window).lightness() < palette.color(QPalette::WindowText).lightness();
}

// Neutral palettes for a scheme the application's palette does not provide (a desktop that asks
// for dark while Qt's style stays light, or the gallery rendering the other scheme).
QPalette neutralPalette(Theme::Scheme scheme, const QColor &accent)
{
    const bool dark = scheme == Theme::Scheme::dark;
    QPalette palette;
    const QColor window = dark ? QColor(0x2a, 0x2a, 0x2e) : QColor(0xf2, 0xf2, 0xf4);
    const QColor base = dark ? QColor(0x1f, 0x1f, 0x23) : QColor(0xff, 0xff, 0xff);
    const QColor text = dark ? QColor(0xf2, 0xf2, 0xf5) : QColor(0x1c, 0x1c, 0x1f);
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::AlternateBase, window);
    palette.setColor(QPalette::Button, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::Highlight, accent);
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::ToolTipBase, base);
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::PlaceholderText, dark ? QColor(0x8e, 0x8e, 0x93) : QColor(0x8a, 0x8a, 0x8e));
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role,
                         dark ? QColor(0x6e, 0x6e, 0x73) : QColor(0xa0, 0xa0, 0xa5));
    return palette;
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
    if (schemeOverride())
        return *schemeOverride();
    if (const std::optional<bool> desktopDark = DesktopSettings::prefersDarkScheme())
        return *desktopDark ? Scheme::dark : Scheme::light;
    return isDarkPalette(QGuiApplication::palette()) ? Scheme::dark : Scheme::light;
}

void Theme::setSchemeOverride(std::optional<Scheme> scheme)
{
    schemeOverride() = scheme;
}

QPalette Theme::palette()
{
    const QPalette application = QGuiApplication::palette();
    const bool wantDark = scheme() == Scheme::dark;
    if (isDarkPalette(application) == wantDark)
        return application;
    return neutralPalette(scheme(), application.color(QPalette::Highlight));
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

} // namespace quillo
