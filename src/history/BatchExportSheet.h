// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "history/BatchExportSettings.h"
#include "history/HistoryItem.h"
#include "history/ThemeTints.h"

#include <QDialog>
#include <QList>
#include <QPointer>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QProgressBar;
class QWidget;

namespace quillo {

class BatchExportRun;
class CapturePreferences;
class DefaultsStore;
class HPopup;
class HSegmented;
class HSlider;
class HistoryStore;
class SettingsGroup;
class SettingsRow;
class StyledButton;

// The sheet over the history window that writes the chosen items into one folder: screenshots in one format
// and size, recordings copied as they are. Its choices are remembered in the settings store. Export runs
// BatchExportRun; when every item has settled the sheet closes and hands the result line to `finished`;
// Cancel closes it at once, keeps what was written and reports nothing. Deletes itself when closed.
class BatchExportSheet : public QDialog
{
    Q_OBJECT

public:
    // The desktop's folder dialog unless a test gives another; none when the user cancels.
    using FolderChooser = std::function<std::optional<QString>(QWidget *parent, const QString &start)>;

    struct Dependencies
    {
        HistoryStore &store;
        DefaultsStore &settings;
        const CapturePreferences &capture; // the export location when no folder was chosen
        // The result in words, and whether anything was left unexported (a failure, to be read).
        std::function<void(const QString &text, bool failed)> finished;
        FolderChooser chooseFolder = {};
        int parallel = 0; // 0: BatchExportRun::defaultParallel()
        // The formats offered; empty: what BatchExportCodecs can write here.
        QList<BatchExport::Format> formats = {};
    };

    static constexpr int sheetWidth = 460;

    BatchExportSheet(QList<HistoryItem> items, Dependencies dependencies, QWidget *parent);
    ~BatchExportSheet() override;

    // The chosen folder, else the export location.
    QString folderPath() const;
    qsizetype imageCount() const;
    bool isExporting() const { return !m_run.isNull(); }

    // The controls, for tests that click them.
    HSegmented *formatControl() const { return m_format; }
    HPopup *sizeControl() const { return m_size; }
    QLineEdit *widthField() const { return m_width; }
    HSlider *qualitySlider() const { return m_quality; }
    QLabel *qualityText() const { return m_qualityText; }
    SettingsRow *qualityRow() const { return m_qualityRow; }
    QLabel *folderLabel() const { return m_folderLabel; }
    StyledButton *chooseButton() const { return m_choose; }
    StyledButton *cancelButton() const { return m_cancel; }
    StyledButton *exportButton() const { return m_export; }
    QProgressBar *progressBar() const { return m_progress; }
    QLabel *progressText() const { return m_progressText; }
    QLabel *titleLabel() const { return m_title; }
    QLabel *noteLabel() const { return m_note; }

    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QWidget *makeForm();
    QWidget *makeFormatControl();
    QWidget *makeSizeControl();
    QWidget *makeQualityControl();
    QWidget *makeFolderControl();
    QWidget *makeBottomBar();
    void checkFormat();
    void chooseFolder();
    void startExport();
    void cancel();
    void exportFinished(int exported, bool cancelled, const QString &failure);
    void refresh();
    void store();
    QList<BatchExport::Format> formats() const;

    QList<HistoryItem> m_items;
    Dependencies m_deps;
    BatchExportSettings m_settings;
    QPointer<BatchExportRun> m_run;
    int m_done = 0;
    QString m_runFolder;
    QLabel *m_title = nullptr;
    QLabel *m_note = nullptr;
    SettingsGroup *m_group = nullptr;
    HSegmented *m_format = nullptr;
    HPopup *m_size = nullptr;
    QLineEdit *m_width = nullptr;
    QLabel *m_widthUnit = nullptr;
    HSlider *m_quality = nullptr;
    QLabel *m_qualityText = nullptr;
    SettingsRow *m_qualityRow = nullptr;
    QLabel *m_folderLabel = nullptr;
    StyledButton *m_choose = nullptr;
    QProgressBar *m_progress = nullptr;
    QLabel *m_progressText = nullptr;
    QWidget *m_spacer = nullptr;
    StyledButton *m_cancel = nullptr;
    StyledButton *m_export = nullptr;
    // Colours given to its labels, taken again from the theme when the scheme changes.
    ThemeTints m_tints;
};

} // namespace quillo
