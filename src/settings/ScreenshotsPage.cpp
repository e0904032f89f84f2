// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/ScreenshotsPage.h"

#include "core/Preferences.h"
#include "settings/FilingRulesEditor.h"
#include "settings/RedactCategoriesRow.h"
#include "settings/SettingBinding.h"
#include "settings/SettingControls.h"
#include "settings/SettingsGroup.h"
#include "settings/SettingsShell.h"
#include "settings/ToggleRow.h"
#include "settings/TranslateTargetRow.h"

#include <QVBoxLayout>

namespace quillo {

using namespace SettingControls;

ScreenshotsPage::ScreenshotsPage(const SettingsPageContext &context, QWidget *parent) : QWidget(parent)
{
    CapturePreferences &capture = context.prefs.capture();
    OverlayPreferences &overlay = context.prefs.overlay();
    TextPreferences &text = context.prefs.text();
    QVBoxLayout *layout = pageLayout(this);
    const auto toggle = [](QObject &group, const QString &label, const QString &help, const char *property) {
        return new ToggleRow(label, help, new SettingBinding(group, property));
    };
    const auto popupRow = [](const QString &label, const QString &help, HPopup *popup) {
        return new SettingsRow(label, help, popup);
    };

    auto *output = new SettingsGroup(tr("Output"), QString(), this);
    output->addRow(popupRow(tr("File format"), QString(),
                            enumPopup<FileFormat>(new SettingBinding(capture, "fileFormat"), 90)));
    output->addRow(toggle(capture, tr("Scale HiDPI screenshots to 1×"), QString(), "scaleRetinaTo1x"));
    output->addRow(popupRow(tr("Color profile"), QString(),
                            enumPopup<ColorProfile>(new SettingBinding(capture, "colorProfile"), 130)));
    output->addRow(toggle(capture, tr("Add 1 px frame"), QString(), "addFrame"));
    output->addRow(popupRow(
        tr("Auto background"), tr("Applies a Background preset to every new capture."),
        enumPopup<AutoBackground>(new SettingBinding(context.prefs.backgrounds(), "autoBackground"), 140)));
    layout->addWidget(output);

    auto *captureGroup = new SettingsGroup(tr("Capture"), QString(), this);
    captureGroup->addRow(
        popupRow(tr("Self-timer"), QString(),
                 enumPopup<TimerInterval>(new SettingBinding(overlay, "timerInterval"), 110)));
    captureGroup->addRow(popupRow(
        tr("Fullscreen captures"),
        tr("With more than one display: just the one under the pointer, every display as its own file, all "
           "of "
           "them stitched into one image as arranged in the display settings, or click the one to capture."),
        enumPopup<FullscreenMode>(new SettingBinding(overlay, "fullscreenMode"), 200)));
    captureGroup->addRow(toggle(capture, tr("Show cursor"), QString(), "showCursor"));
    captureGroup->addRow(toggle(overlay, tr("Freeze screen while selecting"),
                                tr("Takes a snapshot first so moving content and tooltips stay still."),
                                "freezeScreen"));
    auto *crosshair = new SettingBinding(overlay, "crosshair");
    // The stored label names the Control key of another platform; the key that works here is Super.
    const auto crosshairLabel = [](const QVariant &value) {
        return value.value<Crosshair>() == Crosshair::holdControl ? tr("Hold Super to show")
                                                                  : enumLabel(value.value<Crosshair>());
    };
    captureGroup->addRow(popupRow(tr("Crosshair guides"), QString(),
                                  popup(crosshair, enumOptions<Crosshair>(), crosshairLabel, 130)));
    const auto crosshairShown = [](const QVariant &value) {
        return value.value<Crosshair>() != Crosshair::disabled;
    };
    auto *magnifier =
        new ToggleRow(tr("Show magnifier"), QString(), new SettingBinding(overlay, "showMagnifier"), true,
                      overlay.crosshair() != Crosshair::disabled);
    follow(magnifier, crosshair, crosshairShown);
    captureGroup->addRow(magnifier);
    captureGroup->addRow(popupRow(
        tr("Touch controls"),
        tr("Larger handles, a magnifier above your finger, and tap-twice window picking when you use a "
           "touchscreen."),
        enumPopup<TouchControls>(new SettingBinding(overlay, "touchControls"), 110)));
    captureGroup->addRow(toggle(
        overlay, tr("Auto-scroll scrolling captures"),
        tr("Quillo scrolls for you (needs Accessibility). Otherwise scroll slowly yourself."), "scrollAuto"));
    layout->addWidget(captureGroup);

    auto *recognition = new SettingsGroup(tr("Text recognition"), QString(), this);
    QVariantList languages{QString()};
    for (const QString &language : context.shell.recognitionLanguages())
        languages << language;
    recognition->addRow(
        popupRow(tr("Language"), QString(),
                 popup(
                     new SettingBinding(text, "ocrLanguage"), languages,
                     [](const QVariant &v) { return recognitionLanguageLabel(v.toString()); }, 150)));
    recognition->addRow(toggle(text, tr("Keep line breaks"), QString(), "ocrKeepLineBreaks"));
    recognition->addRow(toggle(text, tr("Offer to open detected links"), QString(), "ocrDetectLinks"));
    recognition->addRow(
        toggle(text, tr("Read QR codes and barcodes"),
               tr("When the area contains a code, Capture Text copies what it encodes instead of the text."),
               "ocrReadCodes"));
    recognition->addRow(new TranslateTargetRow(text, context.shell.translationTargets()));
    layout->addWidget(recognition);

    auto *privacy = new SettingsGroup(tr("Privacy"), QString(), this);
    privacy->addRow(
        toggle(text, tr("Redact secrets in new captures"),
               tr("Pixelates matches before anything is saved, copied or uploaded. It can miss things, "
                  "so check captures before sharing. In the editor: the Redact button in the toolbar "
                  "(Ctrl+Shift+R, editable)."),
               "autoRedact"));
    privacy->addRow(new RedactCategoriesRow(text));
    privacy->addRow(
        toggle(text, tr("Blur faces"),
               tr("Faces are pixelated along with the secrets above, in new captures and by Redact "
                  "Secrets in the editor."),
               "redactFaces"));
    layout->addWidget(privacy);

    auto *filing =
        new SettingsGroup(tr("Auto-filing"),
                          tr("Rules are checked top to bottom; the first match wins. Without a match, "
                             "captures go to the export location (optionally split into app / month "
                             "folders)."),
                          this);
    filing->addRow(toggle(capture, tr("Sort into folders by app"), QString(), "fileByApp"));
    filing->addRow(toggle(capture, tr("Sort into folders by month"), QString(), "fileByMonth"));
    filing->addRow(new FilingRulesEditor(context));
    layout->addWidget(filing);
}

QString ScreenshotsPage::recognitionLanguageLabel(const QString &identifier)
{
    return identifier.isEmpty() ? tr("Automatic") : TranslateTargetRow::displayName(identifier);
}

} // namespace quillo
