// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/RecordingPage.h"

#include "core/Preferences.h"
#include "core/ShortcutService.h"
#include "settings/SettingBinding.h"
#include "settings/SettingControls.h"
#include "settings/SettingsGroup.h"
#include "settings/SettingsShell.h"
#include "settings/SubsystemGate.h"
#include "settings/ToggleRow.h"
#include "ui/ToastCenter.h"

#include <QVBoxLayout>

namespace quillo {

using namespace SettingControls;

namespace {

QVariantList integers(std::initializer_list<qint64> values)
{
    QVariantList options;
    for (qint64 value : values)
        options << QVariant::fromValue(value);
    return options;
}

} // namespace

RecordingPage::RecordingPage(const SettingsPageContext &context, QWidget *parent) : QWidget(parent)
{
    RecordingPreferences &rec = context.prefs.recording();
    QVBoxLayout *layout = pageLayout(this);
    // Until recording is part of the build nothing reads these settings: the page says so.
    auto *notice = new SettingsGroup(QString(), QString(), this);
    auto *gate = new SubsystemGate(context.shell, notice);
    notice->addRow(gate->note());
    layout->addWidget(notice);
    const auto toggle = [&rec](const QString &label, const QString &help, const char *property) {
        return new ToggleRow(label, help, new SettingBinding(rec, property));
    };

    auto *video = new SettingsGroup(tr("Video"), QString(), this);
    video->addRow(
        new SettingsRow(tr("Format"), QString(),
                        enumPopup<RecordingFormat>(new SettingBinding(rec, "recordingFormat"), 140)));
    video->addRow(
        new SettingsRow(tr("Frame rate"), QString(),
                        segmented(
                            new SettingBinding(rec, "recordingFPS"), integers({24, 30, 60}),
                            [](const QVariant &v) { return tr("%1 fps").arg(v.toLongLong()); }, 0)));
    video->addRow(toggle(tr("Countdown before recording"), tr("3 seconds, Esc cancels."), "recordCountdown"));
    layout->addWidget(video);

    // Where clicks and keys in other programs cannot be seen (Wayland), what needs them is greyed out.
    const bool observesInput = context.shell.observesInput();
    const auto needsInput = [observesInput](QWidget *row) {
        row->setEnabled(observesInput);
        return row;
    };
    auto *pointer = new SettingsGroup(
        tr("Pointer & audio"),
        observesInput ? QString() : tr("Clicks in other apps are not shown to Quillo in this session."),
        this);
    pointer->addRow(toggle(tr("Show cursor"), QString(), "recordCursor"));
    pointer->addRow(needsInput(toggle(tr("Highlight clicks"), QString(), "recordClicks")));
    pointer->addRow(
        toggle(tr("Record system audio"), tr("Quillo's own sounds are left out."), "recordSystemAudio"));
    pointer->addRow(toggle(tr("Record microphone"),
                           tr("Asks for microphone access the first time. Saved as its own audio track."),
                           "recordMicrophone"));
    layout->addWidget(pointer);

    auto *effects = new SettingsGroup(
        tr("Effects"),
        observesInput
            ? QString()
            : tr("Auto-zoom and keystrokes need the clicks and keys of other apps, which this session "
                 "does not show to Quillo."),
        this);
    effects->addRow(
        needsInput(toggle(tr("Auto-zoom on clicks"),
                          tr("Zooms in toward clicks and typing, then eases back out."), "recordAutoZoom")));
    effects->addRow(toggle(
        tr("Webcam bubble"),
        tr("A round camera overlay you can drag, or resize from its edge. Also from the recording controls."),
        "recordWebcam"));
    effects->addRow(
        needsInput(toggle(tr("Show keystrokes"),
                          tr("Shortcuts and typing appear at the bottom of the recording. Nothing is saved."),
                          "recordKeystrokes")));
    layout->addWidget(effects);

    auto *gif = new SettingsGroup(tr("GIF"), QString(), this);
    gif->addRow(new SettingsRow(tr("Frame rate"), QString(),
                                segmented(
                                    new SettingBinding(rec, "gifFPS"), integers({10, 15, 20, 30}),
                                    [](const QVariant &v) { return QString::number(v.toLongLong()); }, 0)));
    gif->addRow(new SettingsRow(tr("Maximum width"), QString(),
                                popup(
                                    new SettingBinding(rec, "gifMaxWidth"),
                                    integers({480, 640, 800, 960, 1280, 1600}),
                                    [](const QVariant &v) { return tr("%1 px").arg(v.toLongLong()); }, 100)));
    layout->addWidget(gif);

    auto *controls =
        new SettingsGroup(tr("Controls"),
                          tr("Stop from the tray (the icon turns into a timer), the floating Stop "
                             "button, or press the record shortcut again. Paused time is left out of "
                             "the video."),
                          this);
    ShortcutService &shortcuts = context.shell.shortcuts();
    ToastCenter &toast = context.toast;
    const auto showToast = [&toast](const QString &message) { toast.show(message); };
    const std::pair<QString, const char *> recorders[] = {{tr("Record Screen"), "recordScreen"},
                                                          {tr("Record GIF"), "recordGIF"},
                                                          {tr("Pause / Resume"), "pauseRecording"}};
    for (const auto &[label, identifier] : recorders) {
        controls->addRow(new SettingsRow(
            label, QString(), shortcuts.makeRecorder(QString::fromLatin1(identifier), showToast, nullptr)));
    }
    layout->addWidget(controls);

    for (QWidget *group : {video, pointer, effects, gif, controls})
        gate->add(SettingsShell::Subsystem::recording, group);
    notice->setVisible(gate->anyMissing());
    connect(gate, &SubsystemGate::changed, notice,
            [notice, gate] { notice->setVisible(gate->anyMissing()); });
}

} // namespace quillo
