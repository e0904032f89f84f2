// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/KitAppearance.h"

#include "platform/DesktopSettingsSource.h"
#include "ui/DesktopSettings.h"
#include "ui/KitStyle.h"

#include <QApplication>
#include <QEvent>
#include <QStyle>
#include <QWidget>

namespace quillo {

KitAppearance::KitAppearance(DesktopSettingsSource *desktop, QObject *parent)
    : QObject(parent), m_desktop(desktop)
{
}

KitAppearance::~KitAppearance()
{
    if (!m_installed)
        return;
    DesktopSettings::setCurrent({});
    qApp->removeEventFilter(this);
    if (!m_originalStyle.isEmpty())
        QApplication::setStyle(m_originalStyle);
    QApplication::setPalette(m_original);
}

void KitAppearance::install()
{
    if (m_installed)
        return;
    m_installed = true;
    m_original = QApplication::palette();
    m_platform = m_original;
    m_originalStyle = QApplication::style()->name();
    if (!qobject_cast<KitStyle *>(QApplication::style()))
        QApplication::setStyle(new KitStyle);
    // Platform theme changes reach every window as ThemeChange; the application sees them all.
    qApp->installEventFilter(this);
    follow(m_desktop);
    takeDesktopAnswers();
    m_scheme = Theme::schemeFor(m_platform);
    apply();
}

void KitAppearance::follow(DesktopSettingsSource *source)
{
    if (m_source == source)
        return;
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = source;
    if (m_source)
        connect(m_source, &DesktopSettingsSource::changed, this, [this] {
            takeDesktopAnswers();
            apply();
        });
}

void KitAppearance::takeDesktopAnswers()
{
    if (!m_source) {
        DesktopSettings::setCurrent({});
        return;
    }
    DesktopSettings::setCurrent(
        {m_source->prefersDarkScheme(), m_source->animationsDisabled(), m_source->accentColor()});
}

void KitAppearance::apply()
{
    const Theme::Scheme scheme = Theme::schemeFor(m_platform);
    const bool wantDark = scheme == Theme::Scheme::dark;
    const std::optional<quint32> desktopAccent = DesktopSettings::accentColor();
    const QColor accent =
        desktopAccent ? Theme::colorFromHex(*desktopAccent) : m_platform.color(QPalette::Highlight);
    QPalette target = Theme::isDark(m_platform) == wantDark ? m_platform : Theme::paletteFor(scheme, accent);
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        target.setColor(group, QPalette::Highlight, accent);
    const bool paletteChanged = !(QApplication::palette() == target);
    if (paletteChanged)
        QApplication::setPalette(target);
    const bool schemeDiffers = scheme != m_scheme;
    m_scheme = scheme;
    // Kit controls read the theme while painting, also where the palette itself stayed the same.
    if (paletteChanged || schemeDiffers) {
        const auto widgets = QApplication::allWidgets();
        for (QWidget *widget : widgets)
            widget->update();
    }
    if (schemeDiffers)
        emit schemeChanged(scheme);
}

void KitAppearance::rereadPlatform()
{
    m_rereadQueued = false;
    // An empty palette hands the application back to the platform theme's, which is what we read.
    QApplication::setPalette(QPalette());
    m_platform = QApplication::palette();
    apply();
}

bool KitAppearance::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ThemeChange && !m_rereadQueued) {
        // Every window gets one; read the theme once after the burst.
        m_rereadQueued = true;
        QMetaObject::invokeMethod(this, &KitAppearance::rereadPlatform, Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}

} // namespace quillo
