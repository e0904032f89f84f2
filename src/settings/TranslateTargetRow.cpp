// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/TranslateTargetRow.h"

#include "core/TextPreferences.h"
#include "settings/SettingBinding.h"
#include "settings/SettingControls.h"

#include <QLocale>

namespace quillo {

namespace {

QVariantList targetOptions(const TextPreferences &text, QStringList languages)
{
    const QString stored = text.translateTarget();
    if (!stored.isEmpty() && !languages.contains(stored))
        languages.prepend(stored);
    QVariantList options{QString()};
    for (const QString &language : std::as_const(languages))
        options << language;
    return options;
}

} // namespace

TranslateTargetRow::TranslateTargetRow(TextPreferences &text, const QStringList &languages, QWidget *parent)
    : SettingsRow(tr("Translate to"),
                  tr("Used by Translate Text…. Translation runs on this computer; a language's data is "
                     "installed the first time it is needed."),
                  SettingControls::popup(
                      new SettingBinding(text, "translateTarget"), targetOptions(text, languages),
                      [](const QVariant &v) {
                          const QString id = v.toString();
                          return id.isEmpty() ? tr("System (%1)").arg(displayName(defaultTarget()))
                                              : displayName(id);
                      },
                      150),
                  false, true, parent)
{
}

HPopup *TranslateTargetRow::popup() const
{
    return static_cast<HPopup *>(control());
}

QString TranslateTargetRow::defaultTarget()
{
    const QStringList languages = QLocale::system().uiLanguages();
    if (languages.isEmpty())
        return QStringLiteral("en");
    const QLocale first(languages.first());
    if (first.language() == QLocale::C || first.language() == QLocale::AnyLanguage)
        return QStringLiteral("en");
    return QLocale::languageToCode(first.language());
}

QString TranslateTargetRow::displayName(const QString &identifier)
{
    const QLocale locale(identifier);
    if (locale.language() == QLocale::C || locale.language() == QLocale::AnyLanguage)
        return identifier;
    QString name = QLocale::languageToString(locale.language());
    // "en-US" names its region too; a bare "en" does not.
    if (identifier.contains(u'-') || identifier.contains(u'_'))
        name += QStringLiteral(" (%1)").arg(QLocale::territoryToString(locale.territory()));
    return name;
}

} // namespace quillo
