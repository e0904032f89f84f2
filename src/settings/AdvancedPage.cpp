// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/AdvancedPage.h"

#include "capture/ExportFileNaming.h"
#include "core/Preferences.h"
#include "settings/SettingBinding.h"
#include "settings/SettingControls.h"
#include "settings/SettingsGroup.h"
#include "settings/SettingsShell.h"
#include "settings/SubsystemGate.h"
#include "settings/ToggleRow.h"
#include "ui/GhostButtonStyle.h"
#include "ui/HSlider.h"
#include "ui/StyledButton.h"
#include "ui/Theme.h"
#include "ui/ToastCenter.h"

#include <QLineEdit>
#include <QStringList>
#include <QVBoxLayout>

#include <cmath>

namespace quillo {

using namespace SettingControls;

namespace {

StyledButton *ghostButton(const QString &text)
{
    return new StyledButton(std::make_unique<GhostButtonStyle>(8, 26, true), text);
}

} // namespace

AdvancedPage::AdvancedPage(const SettingsPageContext &context, QWidget *parent)
    : QWidget(parent), m_context(context)
{
    CapturePreferences &capture = context.prefs.capture();
    QuickAccessPreferences &pins = context.prefs.quickAccess();
    HistoryPreferences &history = context.prefs.history();
    QVBoxLayout *layout = pageLayout(this);

    auto *names = new SettingsGroup(tr("File names"), QString(), this);
    m_pattern = new SettingsRow(tr("Pattern"), previewText(capture, QDateTime::currentDateTime()),
                                makePatternField());
    names->addRow(m_pattern);
    connect(&capture, &CapturePreferences::fileNamePatternChanged, this, &AdvancedPage::showPreview);
    connect(&capture, &CapturePreferences::fileFormatChanged, this, &AdvancedPage::showPreview);
    names->addRow(new ToggleRow(tr("Ask for a name after capture"), QString(),
                                new SettingBinding(capture, "askForName")));
    names->addRow(
        new ToggleRow(tr("Add @2x suffix on HiDPI"), QString(), new SettingBinding(capture, "retinaSuffix")));
    layout->addWidget(names);

    auto *clipboard = new SettingsGroup(tr("Clipboard"), QString(), this);
    clipboard->addRow(new SettingsRow(
        tr("Copy as"), tr("File + image pastes into the file manager as a file and into chats as an image."),
        enumPopup<ClipboardMode>(new SettingBinding(capture, "clipboardMode"), 130)));
    layout->addWidget(clipboard);

    // Open pins follow these settings by themselves.
    auto *pinned = new SettingsGroup(tr("Pinned screenshots"), QString(), this);
    pinned->addRow(new ToggleRow(tr("Rounded corners"), QString(), new SettingBinding(pins, "pinRounded")));
    pinned->addRow(new ToggleRow(tr("Shadow"), QString(), new SettingBinding(pins, "pinShadow")));
    pinned->addRow(new ToggleRow(tr("Border"), QString(), new SettingBinding(pins, "pinBorder")));
    layout->addWidget(pinned);

    auto *historyGroup = new SettingsGroup(tr("History"), QString(), this);
    auto *historyGate = new SubsystemGate(context.shell, historyGroup);
    historyGroup->addRow(historyGate->note());
    const auto gated = [historyGate](QWidget *row) {
        historyGate->add(SettingsShell::Subsystem::history, row);
        return row;
    };
    // The store keeps and prunes captures even before the window exists: retention is always live.
    historyGroup->addRow(new SettingsRow(tr("Keep captures for"),
                                         tr("Pinned captures are kept regardless. Never turns history off."),
                                         makeRetentionSlider()));
    // The store indexes its captures before the window exists too.
    historyGroup->addRow(
        new ToggleRow(tr("Index text for search"),
                      tr("Recognizes text in screenshots on this computer so History search finds it."),
                      new SettingBinding(history, "indexHistoryText")));
    historyGroup->addRow(new ToggleRow(tr("Remember last All-In-One mode"), QString(),
                                       new SettingBinding(context.prefs.overlay(), "rememberAllInOneMode")));
    StyledButton *openHistory = ghostButton(tr("Open History"));
    connect(openHistory, &StyledButton::clicked, this, [this] { m_context.shell.showHistory(); });
    historyGroup->addRow(gated(new SettingsRow(tr("Capture History"), QString(), openHistory)));
    layout->addWidget(historyGroup);

    auto *dialogs = new SettingsGroup(tr("Dialogs"), QString(), this);
    StyledButton *reset = ghostButton(tr("Reset All Warnings"));
    connect(reset, &StyledButton::clicked, this, [this] {
        m_context.shell.resetWarnings();
        m_context.toast.show(tr("Warnings reset"));
    });
    dialogs->addRow(new SettingsRow(tr("Warnings"), QString(), reset));
    layout->addWidget(dialogs);
}

QString AdvancedPage::previewText(const CapturePreferences &capture, const QDateTime &date)
{
    const QString name =
        makeFileName(capture, date, std::nullopt, false, fileExtension(capture.fileFormat()));
    return tr("Tokens: {date} {time} {app}. Preview: %1").arg(name);
}

QWidget *AdvancedPage::makePatternField()
{
    CapturePreferences &capture = m_context.prefs.capture();
    auto *field = new QLineEdit(capture.fileNamePattern());
    field->setAccessibleName(tr("Pattern"));
    QFont mono = Theme::monoFont();
    field->setFont(mono);
    field->setCursorPosition(0);
    field->setFixedSize(220, 26);
    field->setTextMargins(4, 0, 4, 0);
    connect(field, &QLineEdit::textEdited, &capture, &CapturePreferences::setFileNamePattern);
    connect(&capture, &CapturePreferences::fileNamePatternChanged, field, [field, &capture] {
        if (field->text() != capture.fileNamePattern())
            field->setText(capture.fileNamePattern());
    });
    return field;
}

QWidget *AdvancedPage::makeRetentionSlider()
{
    HistoryPreferences &history = m_context.prefs.history();
    const QStringList ticks = {tr("Never"), tr("1 day"), tr("3 days"), tr("1 week"), tr("1 month")};
    auto *control =
        new HSlider(double(history.historyRetention()), 0, double(ticks.size() - 1), 1.0, ticks, 280);
    connect(&history, &HistoryPreferences::historyRetentionChanged, control,
            [control, &history] { control->setValue(double(history.historyRetention())); });
    // Stored once the interaction ends: a drag passing over "Never" on its way deletes nothing.
    connect(control, &HSlider::editingEnded, this, [this, control, ticks] {
        HistoryPreferences &prefs = m_context.prefs.history();
        const qint64 chosen = qint64(std::lround(control->value()));
        const qint64 before = prefs.historyRetention();
        if (chosen == before)
            return;
        prefs.setHistoryRetention(chosen);
        if (chosen < before)
            m_context.toast.show(chosen == 0
                                     ? tr("History is off: unpinned captures will be deleted")
                                     : tr("Captures older than %1 will be deleted").arg(ticks.at(chosen)));
    });
    return control;
}

void AdvancedPage::showPreview()
{
    m_pattern->setHelp(previewText(m_context.prefs.capture(), QDateTime::currentDateTime()));
}

} // namespace quillo
