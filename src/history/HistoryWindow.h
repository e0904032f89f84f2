// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "history/BatchExportSheet.h"
#include "history/ThemeTints.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QAction;
class QLabel;
class QLineEdit;
class QMenuBar;
class QPushButton;
class QStackedWidget;

namespace quillo {

class ApplicationShell;
class DefaultsStore;
class EditorService;
class FileSharing;
class HSegmented;
class HistoryBrowser;
class HistoryItemActions;
class HistoryStore;
class HistoryThumbnailCache;
class HistoryTileView;
class PinService;
class Pipeline;
class Preferences;
class Scheduler;
class StyledButton;
class ToastCenter;

// The Capture History window: the toolbar (title, filter, search, grid or list), the day sections of tiles
// or an empty state, the footer (counts, the indexing marker, the retention setting) and the window's
// toast. Its state (filter, search, layout, selection) lives as long as the window, which is hidden, not
// destroyed, when closed. Its Edit menu (Select All, Delete) and the keys Ctrl+A and Delete act on the tiles
// unless the search field takes them first. Everything it draws follows a change of the light or dark
// scheme while it is open.
class HistoryWindow : public QWidget
{
    Q_OBJECT

public:
    struct Dependencies
    {
        HistoryStore &store;
        Preferences &prefs;
        Scheduler &scheduler;
        ApplicationShell &shell;
        EditorService &editor;
        PinService &pins;
        Pipeline *pipeline = nullptr;
        FileSharing *sharing = nullptr;
        std::function<void()> showRetentionSettings;
        // Where the export sheet keeps its choices; null: the window's controller gives its own store.
        DefaultsStore *exportSettings = nullptr;
        // Empty: the desktop's folder dialog.
        BatchExportSheet::FolderChooser chooseExportFolder = {};
        int exportParallel = 0; // 0: one item per core, at most four
    };

    explicit HistoryWindow(Dependencies dependencies, QWidget *parent = nullptr);
    ~HistoryWindow() override;

    HistoryBrowser &browser() const { return *m_browser; }
    HistoryTileView *tileView() const { return m_tiles; }
    QLineEdit *searchEdit() const;
    HSegmented *filterControl() const { return m_filter; }
    StyledButton *gridButton() const { return m_gridButton; }
    StyledButton *listButton() const { return m_listButton; }
    QPushButton *retentionButton() const { return m_retention; }
    // "Export N…", shown while the selection is not empty.
    StyledButton *exportButton() const { return m_export; }
    // The export sheet while it is open.
    BatchExportSheet *exportSheet() const { return m_exportSheet; }
    // Opens the export sheet over the selected items (the store's order).
    void exportSelection();
    // The Edit menu's commands; Delete is enabled while something is selected.
    QAction *selectAllAction() const { return m_selectAll; }
    QAction *deleteAction() const { return m_delete; }
    QLabel *countLabel() const { return m_count; }
    QLabel *indexingLabel() const { return m_indexing; }
    ToastCenter &toast() const { return *m_toast; }
    HistoryThumbnailCache &thumbnails() const { return *m_thumbnails; }
    // The empty state's title on show, or empty while tiles are shown.
    QString emptyTitle() const;

signals:
    void closed();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QWidget *separatorLine(QWidget *parent);
    QMenuBar *makeEditMenu();
    QWidget *makeToolbar();
    QWidget *makeFooter();
    QWidget *makeEmptyState(const QString &symbol, const QString &title, const QString &message);
    void connectTiles();
    void refresh();
    void refreshFooter();
    void askBeforeDeleting(const QString &question);

    Dependencies m_deps;
    ToastCenter *m_toast;
    HistoryBrowser *m_browser;
    HistoryThumbnailCache *m_thumbnails;
    HistoryItemActions *m_actions;
    HSegmented *m_filter = nullptr;
    QWidget *m_search = nullptr;
    StyledButton *m_gridButton = nullptr;
    StyledButton *m_listButton = nullptr;
    QStackedWidget *m_content = nullptr;
    QWidget *m_noCaptures = nullptr;
    QWidget *m_loading = nullptr;
    QWidget *m_noResults = nullptr;
    HistoryTileView *m_tiles = nullptr;
    QLabel *m_count = nullptr;
    QLabel *m_indexing = nullptr;
    QPushButton *m_retention = nullptr;
    StyledButton *m_export = nullptr;
    QPointer<BatchExportSheet> m_exportSheet;
    QAction *m_selectAll = nullptr;
    QAction *m_delete = nullptr;
    ThemeTints m_tints;
};

} // namespace quillo
