// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDir>
#include <QImage>
#include <QString>
#include <QStringList>

class QWidget;

namespace quillo {

// Renders the kit's controls in light and dark, enabled, disabled and pressed, plus HUD glass,
// toasts, icons and mesh gradients, into PNG files for people to look at.
class Gallery
{
public:
    enum class State { enabled, disabled, pressed };

    explicit Gallery(const QDir &output);
    // False when a file could not be written; the reason is in errors().
    bool renderAll();
    const QStringList &errors() const { return m_errors; }
    const QStringList &written() const { return m_written; }

private:
    QWidget *controlsSheet(State state);
    QWidget *hudSheet();
    QWidget *iconSheet();
    QWidget *meshSheet();
    // The toast in a HUD panel as it shows without a compositor: opaque and cut to its shape.
    QImage opaquePanel();
    // Every focusable control once with keyboard focus, side by side.
    QImage focusSheet();
    void save(QWidget *sheet, const QString &name);
    void saveImage(const QImage &image, const QString &name);

    QDir m_output;
    QStringList m_errors;
    QStringList m_written;
};

} // namespace quillo
