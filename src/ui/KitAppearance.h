// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/Theme.h"

#include <QObject>
#include <QPalette>
#include <QPointer>

namespace quillo {

class DesktopSettingsSource;

// Puts the kit's look on the whole application, Qt's own controls included: the kit's style and a
// complete palette of the desktop's scheme, with the desktop's accent where it states one. It follows the
// desktop's source (each change() re-applies at once, and the kit's DesktopSettings take its answers) and
// the platform theme (a theme change is re-read), and repaints every widget when the look changes. Main
// thread only; one per application.
class KitAppearance : public QObject
{
    Q_OBJECT
public:
    // desktop: the session's desktop settings, null without any; it must outlive the appearance.
    explicit KitAppearance(DesktopSettingsSource *desktop, QObject *parent = nullptr);
    // Gives the application back the palette and style it had before install().
    ~KitAppearance() override;

    void install();
    bool isInstalled() const { return m_installed; }
    Theme::Scheme scheme() const { return m_scheme; }

signals:
    // Only when the scheme in use really changes.
    void schemeChanged(Theme::Scheme scheme);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void follow(DesktopSettingsSource *source);
    void takeDesktopAnswers();
    void apply();
    void rereadPlatform();

    bool m_installed = false;
    bool m_rereadQueued = false;
    Theme::Scheme m_scheme = Theme::Scheme::light;
    QPalette m_original;
    QString m_originalStyle;
    // The palette the platform theme gives, before the kit's replaces it.
    QPalette m_platform;
    QPointer<DesktopSettingsSource> m_desktop;
    QPointer<DesktopSettingsSource> m_source;
};

} // namespace quillo
