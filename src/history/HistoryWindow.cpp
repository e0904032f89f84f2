// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/HistoryWindow.h"

#include "core/Preferences.h"
#include "history/HistoryBrowser.h"
#include "history/HistoryItemActions.h"
#include "history/HistoryRetention.h"
#include "history/HistorySearchField.h"
#include "history/HistoryStore.h"
#include "history/HistoryThumbnailCache.h"
#include "history/HistoryTileText.h"
#include "history/HistoryTileView.h"
#include "ui/GhostButtonStyle.h"
#include "ui/HSegmented.h"
#include "ui/IconButtonStyle.h"
#include "ui/StyledButton.h"
#include "ui/Theme.h"
#include "ui/ToastCenter.h"
#include "ui/ToastView.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace quillo {

HistoryWindow::HistoryWindow(Dependencies dependencies, QWidget *parent)
    : QWidget(parent), m_deps(std::move(dependencies)), m_toast(new ToastCenter(m_deps.scheduler, this)),
      m_browser(new HistoryBrowser({.store = m_deps.store, .prefs = m_deps.prefs.history()}, this)),
      m_thumbnails(new HistoryThumbnailCache(m_deps.store, HistoryThumbnailCache::defaultBound, this)),
      m_actions(new HistoryItemActions({.store = m_deps.store,
                                        .capture = m_deps.prefs.capture(),
                                        .shell = m_deps.shell,
                                        .editor = m_deps.editor,
                                        .pins = m_deps.pins,
                                        .pipeline = m_deps.pipeline,
                                        .sharing = m_deps.sharing,
                                        .toast = *m_toast},
                                       this))
{
    setWindowTitle(tr("Capture History"));
    setMinimumSize(640, 400);
    resize(860, 520);
    setAutoFillBackground(true);
    m_tints.tint(this, QPalette::Window, &Theme::background);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->setMenuBar(makeEditMenu());
    column->addWidget(makeToolbar());
    column->addWidget(separatorLine(this));
    m_content = new QStackedWidget(this);
    m_tiles = new HistoryTileView(*m_browser, m_deps.store, *m_thumbnails, m_content);
    m_noCaptures = makeEmptyState(QStringLiteral("photo.on.rectangle.angled"), tr("No captures yet"),
                                  tr("Screenshots and recordings you take show up here."));
    // A large history takes a moment to read: until then nothing is known to be missing.
    m_loading = makeEmptyState(QStringLiteral("photo.stack"), tr("Loading captures…"),
                               tr("Your capture history is being read."));
    m_noResults = makeEmptyState(QStringLiteral("magnifyingglass"), tr("No results"),
                                 tr("Try a different search or filter."));
    m_content->addWidget(m_tiles);
    m_content->addWidget(m_noCaptures);
    m_content->addWidget(m_noResults);
    m_content->addWidget(m_loading);
    column->addWidget(m_content, 1);
    column->addWidget(makeFooter());
    new ToastView(*m_toast, m_content, 14);

    connectTiles();
    connect(&m_deps.store, &HistoryStore::itemsChanged, this, &HistoryWindow::refresh);
    connect(&m_deps.store, &HistoryStore::loaded, this, &HistoryWindow::refresh);
    connect(m_browser, &HistoryBrowser::changed, this, &HistoryWindow::refresh);
    connect(m_browser, &HistoryBrowser::deleteConfirmationNeeded, this, &HistoryWindow::askBeforeDeleting);
    connect(&m_deps.store, &HistoryStore::indexingChanged, this, &HistoryWindow::refreshFooter);
    HistoryPreferences &history = m_deps.prefs.history();
    // Whether recognised text is searched changes what a search keeps.
    connect(&history, &HistoryPreferences::indexHistoryTextChanged, this, [this] {
        m_tiles->refresh();
        refresh();
    });
    connect(&history, &HistoryPreferences::historyRetentionChanged, this, &HistoryWindow::refreshFooter);
    refresh();
}

HistoryWindow::~HistoryWindow() = default;

QLineEdit *HistoryWindow::searchEdit() const
{
    return static_cast<HistorySearchField *>(m_search)->edit();
}

QWidget *HistoryWindow::separatorLine(QWidget *parent)
{
    auto *line = new QWidget(parent);
    line->setFixedHeight(1);
    line->setAutoFillBackground(true);
    m_tints.tint(line, QPalette::Window, &Theme::separator);
    return line;
}

QMenuBar *HistoryWindow::makeEditMenu()
{
    auto *bar = new QMenuBar(this);
    QMenu *edit = bar->addMenu(tr("&Edit"));
    m_selectAll = edit->addAction(tr("Select &All"), this, [this] { m_browser->selectAllVisible(); });
    m_selectAll->setShortcut(QKeySequence::SelectAll);
    // The search field takes Ctrl+A and Delete before these shortcuts while it has the focus.
    m_delete = edit->addAction(tr("&Delete"), this, [this] { m_browser->deleteSelection(); });
    m_delete->setShortcut(QKeySequence::Delete);
    m_delete->setEnabled(false);
    return bar;
}

QWidget *HistoryWindow::makeToolbar()
{
    auto *bar = new QWidget(this);
    bar->setFixedHeight(52);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(16, 0, 16, 0);
    row->setSpacing(12);
    row->addWidget(
        m_tints.label(tr("Capture History"), Theme::systemFont(13, QFont::DemiBold), &Theme::text, bar));
    row->addStretch(1);

    using Filter = HistoryBrowser::Filter;
    QVariantList filters;
    for (const Filter filter : {Filter::all, Filter::edited, Filter::pinned, Filter::videos})
        filters << QVariant::fromValue(int(filter));
    m_filter = new HSegmented(
        filters, int(m_browser->filter()),
        [](const QVariant &value) { return HistoryBrowser::label(Filter(value.toInt())); }, false, bar);
    // New results start from their first row, not where the old ones were scrolled to.
    connect(m_filter, &HSegmented::selectionChanged, this, [this](const QVariant &value) {
        const Filter filter = Filter(value.toInt());
        if (filter == m_browser->filter())
            return;
        m_browser->setFilter(filter);
        m_tiles->scrollToTop();
    });
    row->addWidget(m_filter);

    auto *search = new HistorySearchField(bar);
    m_search = search;
    connect(search->edit(), &QLineEdit::textChanged, this, [this](const QString &query) {
        m_browser->setQuery(query);
        m_tiles->scrollToTop();
    });
    row->addWidget(search);

    auto *layouts = new QHBoxLayout;
    layouts->setSpacing(2);
    m_gridButton = new StyledButton(std::make_unique<IconButtonStyle>(26, true), QString(), bar);
    m_gridButton->setSymbol(QStringLiteral("square.grid.2x2"));
    m_gridButton->setToolTip(tr("Grid"));
    m_listButton = new StyledButton(std::make_unique<IconButtonStyle>(26, false), QString(), bar);
    m_listButton->setSymbol(QStringLiteral("list.bullet"));
    m_listButton->setToolTip(tr("List"));
    connect(m_gridButton, &QAbstractButton::clicked, m_browser, [this] { m_browser->setGrid(true); });
    connect(m_listButton, &QAbstractButton::clicked, m_browser, [this] { m_browser->setGrid(false); });
    layouts->addWidget(m_gridButton);
    layouts->addWidget(m_listButton);
    row->addLayout(layouts);
    return bar;
}

QWidget *HistoryWindow::makeFooter()
{
    auto *footer = new QWidget(this);
    auto *column = new QVBoxLayout(footer);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(separatorLine(footer));
    auto *bar = new QWidget(footer);
    bar->setFixedHeight(31);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(16, 0, 16, 0);
    row->setSpacing(6);
    const QFont font = Theme::systemFont(11);
    m_count = m_tints.label(QString(), font, &Theme::textSecondary, bar);
    m_indexing = m_tints.label(tr("· Indexing text…"), font, &Theme::textTertiary, bar);
    row->addWidget(m_count);
    row->addWidget(m_indexing);
    row->addStretch(1);
    m_export = new StyledButton(std::make_unique<GhostButtonStyle>(8, 22, true), QString(), bar);
    m_export->hide();
    connect(m_export, &QAbstractButton::clicked, this, &HistoryWindow::exportSelection);
    row->addWidget(m_export);
    row->addSpacing(6);
    m_retention = new QPushButton(bar);
    m_retention->setFlat(true);
    m_retention->setFont(font);
    m_retention->setCursor(Qt::PointingHandCursor);
    m_tints.tint(m_retention, QPalette::ButtonText, &Theme::accent);
    connect(m_retention, &QPushButton::clicked, this, [this] {
        if (m_deps.showRetentionSettings)
            m_deps.showRetentionSettings();
    });
    row->addWidget(m_retention);
    column->addWidget(bar);
    return footer;
}

QWidget *HistoryWindow::makeEmptyState(const QString &symbol, const QString &title, const QString &message)
{
    auto *state = new QWidget(m_content);
    auto *column = new QVBoxLayout(state);
    column->setSpacing(10);
    column->addStretch(1);
    QLabel *icon = m_tints.symbol(symbol, 34, &Theme::textTertiary, state);
    icon->setAlignment(Qt::AlignCenter);
    column->addWidget(icon);
    QLabel *heading = m_tints.label(title, Theme::systemFont(17, QFont::DemiBold), &Theme::text, state);
    heading->setObjectName(QStringLiteral("emptyTitle"));
    heading->setAlignment(Qt::AlignCenter);
    column->addWidget(heading);
    QLabel *text = m_tints.label(message, Theme::systemFont(13), &Theme::textSecondary, state);
    text->setAlignment(Qt::AlignCenter);
    column->addWidget(text);
    column->addStretch(1);
    return state;
}

QString HistoryWindow::emptyTitle() const
{
    if (m_content->currentWidget() == m_tiles)
        return {};
    return m_content->currentWidget()->findChild<QLabel *>(QStringLiteral("emptyTitle"))->text();
}

void HistoryWindow::connectTiles()
{
    connect(m_tiles, &HistoryTileView::openRequested, m_actions, &HistoryItemActions::open);
    connect(m_tiles, &HistoryTileView::copyRequested, m_actions, &HistoryItemActions::copy);
    connect(m_tiles, &HistoryTileView::showInFilesRequested, m_actions, &HistoryItemActions::showInFiles);
    connect(m_tiles, &HistoryTileView::pinToggleRequested, m_actions, &HistoryItemActions::togglePin);
    // A tile's Delete takes that item alone, whatever else is selected.
    // Export from a tile takes the selection when the tile is in it, else the tile alone.
    connect(m_tiles, &HistoryTileView::exportRequested, this, [this](const HistoryItem &item) {
        if (!m_browser->selection().contains(item.id))
            m_browser->click(item.id, Qt::NoModifier);
        exportSelection();
    });
    connect(m_tiles, &HistoryTileView::deleteRequested, m_browser,
            [this](const HistoryItem &item) { m_browser->deleteItems({item.id}); });
}

void HistoryWindow::refresh()
{
    // The tiles rebuilt their sections first (they were connected before this window); those also say
    // whether anything is visible.
    if (m_deps.store.items().isEmpty())
        m_content->setCurrentWidget(m_deps.store.isLoaded() ? m_noCaptures : m_loading);
    else if (m_tiles->layout().sectionCount() == 0)
        m_content->setCurrentWidget(m_noResults);
    else
        m_content->setCurrentWidget(m_tiles);
    m_filter->setSelection(int(m_browser->filter()));
    m_gridButton->setButtonStyle(std::make_unique<IconButtonStyle>(26, m_browser->grid()));
    m_listButton->setButtonStyle(std::make_unique<IconButtonStyle>(26, !m_browser->grid()));
    refreshFooter();
}

void HistoryWindow::refreshFooter()
{
    m_count->setText(
        HistoryTileText::footerCount(m_deps.store.items().size(), m_browser->selection().size()));
    const HistoryPreferences &history = m_deps.prefs.history();
    m_indexing->setVisible(m_deps.store.isIndexing() && history.indexHistoryText());
    m_retention->setText(HistoryRetention::footerLabel(history.historyRetention()));
    const qsizetype selected = m_browser->selection().size();
    m_export->setText(tr("Export %1…").arg(selected));
    m_export->setVisible(selected > 0);
    m_delete->setEnabled(selected > 0);
}

void HistoryWindow::exportSelection()
{
    if (m_exportSheet || m_browser->selection().isEmpty() || !m_deps.exportSettings)
        return;
    QList<HistoryItem> items;
    for (const HistoryItem &item : m_deps.store.items())
        if (m_browser->selection().contains(item.id))
            items << item;
    m_exportSheet = new BatchExportSheet(std::move(items),
                                         {.store = m_deps.store,
                                          .settings = *m_deps.exportSettings,
                                          .capture = m_deps.prefs.capture(),
                                          .finished =
                                              [this](const QString &text, bool failed) {
                                                  if (failed)
                                                      m_toast->showFailure(text);
                                                  else
                                                      m_toast->show(text);
                                              },
                                          .chooseFolder = m_deps.chooseExportFolder,
                                          .parallel = m_deps.exportParallel},
                                         this);
    m_exportSheet->open();
}

void HistoryWindow::askBeforeDeleting(const QString &question)
{
    // Window-modal: the question belongs to this window, not to the whole application.
    auto *box =
        new QMessageBox(QMessageBox::Warning, tr("Capture History"), question, QMessageBox::NoButton, this);
    box->setTextFormat(Qt::PlainText);
    box->setWindowModality(Qt::WindowModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    QPushButton *remove = box->addButton(tr("Delete"), QMessageBox::DestructiveRole);
    box->addButton(QMessageBox::Cancel);
    connect(box, &QMessageBox::finished, m_browser, [this, box, remove] {
        if (box->clickedButton() == remove)
            m_browser->confirmDelete();
        else
            m_browser->cancelDelete();
    });
    box->open();
}

void HistoryWindow::keyPressEvent(QKeyEvent *event)
{
    // Reached only when the focused control (the search field first) left the key alone.
    if (event->matches(QKeySequence::SelectAll)) {
        m_browser->selectAllVisible();
        return;
    }
    if (event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) {
        m_browser->deleteSelection();
        return; // handled, also with nothing selected
    }
    QWidget::keyPressEvent(event);
}

void HistoryWindow::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The application's palette changes with the scheme; the colours set here come from the theme again.
    if (event->type() == QEvent::PaletteChange && !m_tints.isApplying())
        m_tints.apply();
}

void HistoryWindow::closeEvent(QCloseEvent *event)
{
    // Hidden, not destroyed: reopening shows the same state.
    event->ignore();
    hide();
    emit closed();
}

} // namespace quillo
