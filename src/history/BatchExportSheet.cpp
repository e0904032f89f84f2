// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/BatchExportSheet.h"

#include "core/CapturePreferences.h"
#include "history/BatchExportCodecs.h"
#include "history/BatchExportRun.h"
#include "history/HistoryStore.h"
#include "ui/GhostButtonStyle.h"
#include "ui/GradientButtonStyle.h"
#include "ui/HPopup.h"
#include "ui/HSegmented.h"
#include "ui/HSlider.h"
#include "ui/SettingsGroup.h"
#include "ui/SettingsRow.h"
#include "ui/StyledButton.h"
#include "ui/Theme.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProgressBar>
#include <QVBoxLayout>

#include <cmath>

namespace quillo {

namespace {

QHBoxLayout *row(QWidget *owner, int spacing)
{
    auto *layout = new QHBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    layout->setAlignment(Qt::AlignVCenter);
    return layout;
}

std::optional<QString> desktopFolderDialog(QWidget *parent, const QString &start)
{
    QFileDialog dialog(parent);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setDirectory(start);
    dialog.setLabelText(QFileDialog::Accept, BatchExportSheet::tr("Choose"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

} // namespace

BatchExportSheet::BatchExportSheet(QList<HistoryItem> items, Dependencies dependencies, QWidget *parent)
    : QDialog(parent), m_items(std::move(items)), m_deps(std::move(dependencies)),
      m_settings(BatchExportSettings::load(m_deps.settings))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::WindowModal);
    setWindowTitle(BatchExport::title(m_items.size()));
    setAutoFillBackground(true);
    m_tints.tint(this, QPalette::Window, &Theme::background);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(14);
    // Fixed to what the rows need, so showing or hiding the quality row resizes the sheet; the form's
    // width makes it sheetWidth wide.
    column->setSizeConstraint(QLayout::SetFixedSize);

    auto *titleBlock = new QVBoxLayout;
    titleBlock->setSpacing(2);
    m_title = m_tints.label(BatchExport::title(m_items.size()), Theme::systemFont(13, QFont::DemiBold),
                            &Theme::text, this);
    titleBlock->addWidget(m_title);
    m_note = m_tints.label(tr("Recordings are copied as they are."), Theme::systemFont(11),
                           &Theme::textSecondary, this);
    m_note->setVisible(imageCount() < m_items.size());
    titleBlock->addWidget(m_note);
    column->addLayout(titleBlock);
    column->addWidget(makeForm());
    column->addWidget(makeBottomBar());
    refresh();
}

BatchExportSheet::~BatchExportSheet() = default;

QString BatchExportSheet::folderPath() const
{
    return m_settings.folderPath.isEmpty() ? m_deps.capture.exportLocation() : m_settings.folderPath;
}

qsizetype BatchExportSheet::imageCount() const
{
    return std::count_if(m_items.cbegin(), m_items.cend(),
                         [](const HistoryItem &item) { return !item.isVideo; });
}

QWidget *BatchExportSheet::makeForm()
{
    m_group = new SettingsGroup(QString(), QString(), this);
    // The group's own space below would double the sheet's spacing.
    m_group->layout()->setContentsMargins(0, 0, 0, 0);
    m_group->setFixedWidth(sheetWidth - 2 * 20);
    m_group->addRow(new SettingsRow(tr("Format"), QString(), makeFormatControl()));
    m_group->addRow(new SettingsRow(tr("Size"), tr("Images are never enlarged."), makeSizeControl()));
    m_qualityRow = new SettingsRow(tr("Quality"), QString(), makeQualityControl());
    m_group->addRow(m_qualityRow);
    m_group->addRow(new SettingsRow(tr("Save to"), QString(), makeFolderControl()));
    return m_group;
}

QWidget *BatchExportSheet::makeFormatControl()
{
    QVariantList formats;
    for (const BatchExport::Format format : this->formats())
        formats << QVariant::fromValue(int(format));
    m_format = new HSegmented(
        formats, int(m_settings.format),
        [](const QVariant &value) { return BatchExport::rawValue(BatchExport::Format(value.toInt())); },
        false);
    connect(m_format, &HSegmented::selectionChanged, this, [this](const QVariant &value) {
        m_settings.format = BatchExport::Format(value.toInt());
        store();
        refresh();
    });
    return m_format;
}

QWidget *BatchExportSheet::makeSizeControl()
{
    auto *control = new QWidget;
    QHBoxLayout *layout = row(control, 6);
    m_width = new QLineEdit(control);
    m_width->setFixedWidth(64);
    m_width->setAlignment(Qt::AlignRight);
    m_width->setValidator(new QIntValidator(-9999999, 9999999, m_width));
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    m_width->setText(locale.toString(m_settings.maxWidth));
    connect(m_width, &QLineEdit::textEdited, this, [this](const QString &typed) {
        QLocale reader;
        reader.setNumberOptions(QLocale::OmitGroupSeparator);
        bool ok = false;
        const qint64 width = reader.toLongLong(typed, &ok);
        if (!ok)
            return;
        m_settings.maxWidth = width;
        store();
    });
    m_widthUnit = m_tints.label(tr("px"), Theme::systemFont(11), &Theme::textSecondary, control);
    layout->addWidget(m_width);
    layout->addWidget(m_widthUnit);
    QVariantList sizes;
    for (const BatchExport::Size size : BatchExport::allSizes())
        sizes << QVariant::fromValue(int(size));
    m_size = new HPopup(
        sizes, int(m_settings.size),
        [](const QVariant &value) { return BatchExport::rawValue(BatchExport::Size(value.toInt())); }, 130,
        control);
    connect(m_size, &HPopup::selectionChanged, this, [this](const QVariant &value) {
        m_settings.size = BatchExport::Size(value.toInt());
        store();
        refresh();
    });
    layout->addWidget(m_size);
    return control;
}

QWidget *BatchExportSheet::makeQualityControl()
{
    auto *control = new QWidget;
    QHBoxLayout *layout = row(control, 8);
    m_quality = new HSlider(m_settings.quality, BatchExportSettings::minimumQuality,
                            BatchExportSettings::maximumQuality, std::nullopt, {}, 150, control);
    m_qualityText = m_tints.label(QString(), Theme::monoFont(), &Theme::text, control);
    QFont font = m_qualityText->font();
    font.setWeight(QFont::Medium);
    m_qualityText->setFont(font);
    m_qualityText->setFixedWidth(38);
    m_qualityText->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    connect(m_quality, &HSlider::valueChanged, this, [this](double value) {
        m_settings.quality = value;
        store();
        refresh();
    });
    layout->addWidget(m_quality);
    layout->addWidget(m_qualityText);
    return control;
}

QWidget *BatchExportSheet::makeFolderControl()
{
    auto *control = new QWidget;
    QHBoxLayout *layout = row(control, 8);
    m_folderLabel = m_tints.label(QString(), Theme::systemFont(13), &Theme::textSecondary, control);
    m_folderLabel->setMaximumWidth(160);
    m_folderLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_choose = new StyledButton(std::make_unique<GhostButtonStyle>(8, 26, true), tr("Choose…"), control);
    connect(m_choose, &QAbstractButton::clicked, this, &BatchExportSheet::chooseFolder);
    layout->addWidget(m_folderLabel);
    layout->addWidget(m_choose);
    return control;
}

QWidget *BatchExportSheet::makeBottomBar()
{
    auto *bar = new QWidget(this);
    QHBoxLayout *layout = row(bar, 10);
    m_progress = new QProgressBar(bar);
    m_progress->setTextVisible(false);
    m_progress->setRange(0, int(std::max<qsizetype>(m_items.size(), 1)));
    m_progressText = m_tints.label(QString(), Theme::systemFont(11), &Theme::textSecondary, bar);
    m_progressText->setFont(Theme::monoSmallFont()); // digits that keep their width as they count
    m_spacer = new QWidget(bar);
    m_spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_cancel = new StyledButton(std::make_unique<GhostButtonStyle>(8, 30, true), tr("Cancel"), bar);
    m_export = new StyledButton(std::make_unique<GradientButtonStyle>(10, 30, 14), tr("Export"), bar);
    connect(m_cancel, &QAbstractButton::clicked, this, &BatchExportSheet::cancel);
    connect(m_export, &QAbstractButton::clicked, this, &BatchExportSheet::startExport);
    layout->addWidget(m_progress, 1);
    layout->addWidget(m_progressText);
    layout->addWidget(m_spacer, 1);
    layout->addWidget(m_cancel);
    layout->addWidget(m_export);
    return bar;
}

void BatchExportSheet::showEvent(QShowEvent *event)
{
    checkFormat();
    QDialog::showEvent(event);
}

void BatchExportSheet::checkFormat()
{
    if (formats().contains(m_settings.format))
        return;
    m_settings.format = BatchExport::Format::png;
    store();
    refresh();
}

void BatchExportSheet::chooseFolder()
{
    const FolderChooser choose = m_deps.chooseFolder ? m_deps.chooseFolder : desktopFolderDialog;
    const std::optional<QString> chosen = choose(this, folderPath());
    if (!chosen || chosen->isEmpty())
        return;
    m_settings.folderPath = *chosen;
    store();
    refresh();
}

void BatchExportSheet::startExport()
{
    if (isExporting() || m_items.isEmpty())
        return;
    m_runFolder = folderPath();
    QDir().mkpath(m_runFolder); // a failure shows as items not written
    QList<BatchExportRun::Entry> entries;
    entries.reserve(m_items.size());
    for (const HistoryItem &item : std::as_const(m_items)) {
        BatchExportRun::Entry entry;
        entry.isVideo = item.isVideo;
        entry.baseName = BatchExport::baseName(item.name);
        entry.scale = item.scale;
        if (item.isVideo) {
            entry.source = m_deps.store.currentFileURL(item).toLocalFile();
            entry.extension = QFileInfo(entry.source).suffix();
        } else {
            entry.source = m_deps.store.imagePath(item.id);
            entry.extension = BatchExport::fileExtension(m_settings.format);
        }
        entries << entry;
    }
    const int parallel = m_deps.parallel > 0 ? m_deps.parallel : BatchExportRun::defaultParallel();
    // Owned by the window, not the sheet: after a Cancel the items in flight still finish.
    QObject *owner = parentWidget() ? static_cast<QObject *>(parentWidget()) : static_cast<QObject *>(this);
    m_run = new BatchExportRun(std::move(entries), m_runFolder, m_settings, parallel, owner);
    connect(m_run, &BatchExportRun::progressed, this, [this](int done) {
        m_done = done;
        refresh();
    });
    connect(m_run, &BatchExportRun::finished, this, &BatchExportSheet::exportFinished);
    connect(m_run, &BatchExportRun::finished, m_run, &QObject::deleteLater);
    m_run->start();
    refresh();
}

void BatchExportSheet::exportFinished(int exported, bool cancelled, const QString &failure)
{
    m_run = nullptr;
    if (cancelled)
        return; // Cancel closed the sheet already
    if (m_deps.finished)
        m_deps.finished(
            BatchExport::resultText(exported, m_items.size(), QFileInfo(m_runFolder).fileName(), failure),
            exported < m_items.size());
    accept();
}

void BatchExportSheet::cancel()
{
    if (m_run)
        m_run->cancel();
    QDialog::reject();
}

void BatchExportSheet::reject()
{
    cancel();
}

void BatchExportSheet::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::PaletteChange && !m_tints.isApplying())
        m_tints.apply();
}

void BatchExportSheet::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (m_export->isEnabled())
            startExport();
        return;
    }
    QDialog::keyPressEvent(event); // Escape reaches reject()
}

QList<BatchExport::Format> BatchExportSheet::formats() const
{
    return m_deps.formats.isEmpty() ? BatchExportCodecs::availableFormats() : m_deps.formats;
}

void BatchExportSheet::store()
{
    m_settings.store(m_deps.settings);
}

void BatchExportSheet::refresh()
{
    const bool exporting = isExporting();
    m_group->setEnabled(!exporting);
    if (m_format->selection() != QVariant(int(m_settings.format)))
        m_format->setSelection(int(m_settings.format));
    const bool byWidth = m_settings.size == BatchExport::Size::maxWidth;
    m_width->setVisible(byWidth);
    m_widthUnit->setVisible(byWidth);
    m_qualityRow->setVisible(BatchExport::isLossy(m_settings.format));
    m_qualityText->setText(QStringLiteral("%1%").arg(std::lround(m_settings.quality * 100)));
    const QString folder = folderPath();
    const QString name = QFileInfo(folder).fileName().isEmpty() ? folder : QFileInfo(folder).fileName();
    m_folderLabel->setText(m_folderLabel->fontMetrics().elidedText(name, Qt::ElideMiddle, 160));
    m_folderLabel->setToolTip(folder);
    m_progress->setVisible(exporting);
    m_progressText->setVisible(exporting);
    m_spacer->setVisible(!exporting);
    m_progress->setValue(m_done);
    m_progressText->setText(tr("%1 of %2").arg(m_done).arg(m_items.size()));
    m_export->setEnabled(!exporting && !m_items.isEmpty());
}

} // namespace quillo
