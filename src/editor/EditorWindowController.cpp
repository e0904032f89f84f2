// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/EditorWindowController.h"

#include "annotation/EditorDocument.h"
#include "annotation/EditorSettings.h"
#include "backgrounds/BackgroundPanel.h"
#include "backgrounds/BackgroundRenderer.h"
#include "backgrounds/Composer.h"
#include "backgrounds/DesktopImageFileChooser.h"
#include "capture/ClipboardWriter.h"
#include "capture/DisplayCatalog.h"
#include "capture/ExportFileNaming.h"
#include "capture/ImageFileWriter.h"
#include "capture/Pipeline.h"
#include "capture/SaveFailureNotice.h"
#include "core/ApplicationShell.h"
#include "core/AskClaudeService.h"
#include "core/AsyncTask.h"
#include "core/CapturePreferences.h"
#include "core/CaptureResult.h"
#include "core/EditorPreferences.h"
#include "core/HistoryService.h"
#include "core/Logging.h"
#include "core/NoProgramNotice.h"
#include "core/OverlayPreferences.h"
#include "core/PinService.h"
#include "core/Preferences.h"
#include "core/PrivateTempDir.h"
#include "core/TextService.h"
#include "core/UploadService.h"
#include "editor/CanvasEditing.h"
#include "editor/CanvasScrollView.h"
#include "editor/CanvasView.h"
#include "editor/EditorChromeHost.h"
#include "editor/EditorManager.h"
#include "editor/EditorOutput.h"
#include "editor/EditorRootView.h"
#include "editor/EditorStyleCommands.h"
#include "editor/EditorToolbar.h"
#include "editor/EditorUI.h"
#include "editor/EditorWindow.h"
#include "editor/EditorWindowDialogs.h"
#include "platform/FileSharing.h"
#include "platform/WindowSystem.h"
#include "text/Redaction.h"
#include "ui/Motion.h"
#include "ui/ReduceMotion.h"
#include "ui/Scheduler.h"
#include "ui/ToastCenter.h"
#include "ui/ToastView.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPromise>
#include <QScreen>
#include <QTextEdit>

#include <algorithm>

namespace quillo {

namespace {

constexpr int zoomAnimationMs = 160;

// A switched-off background's settings are not content: compare it as the default recipe, off.
EditorState normalised(const EditorState &state)
{
    if (state.background.enabled)
        return state;
    EditorState normal = state;
    normal.background = BackgroundPresetData();
    normal.background.enabled = false;
    return normal;
}

std::optional<QRect> visibleFrameUnderPointer(const DisplayCatalog &displays)
{
    if (const std::optional<DisplayInfo> display = displays.displayUnderPointer(); display && display->screen)
        return display->screen->availableGeometry();
    if (const QScreen *primary = QGuiApplication::primaryScreen())
        return primary->availableGeometry();
    return std::nullopt;
}

bool isTextInput(const QWidget *widget)
{
    return qobject_cast<const QLineEdit *>(widget) || qobject_cast<const QTextEdit *>(widget) ||
           qobject_cast<const QPlainTextEdit *>(widget);
}

} // namespace

EditorWindowController::Placement EditorWindowController::placement(const std::optional<QRect> &visibleFrame,
                                                                    QSizeF canvas, bool panelOpen,
                                                                    int titledToolbar, int leastToolbar)
{
    const QRect visible = visibleFrame && !visibleFrame->isEmpty() ? *visibleFrame : defaultVisibleFrame;
    const double w = visible.width();
    const double h = visible.height();
    const double p = panelOpen ? panelAllowance : 0;
    const double cw = std::max(canvas.width(), 1.0);
    const double ch = std::max(canvas.height(), 1.0);
    // A very tall capture or a tiny screen would ask for a zoom below the scroll view's range (or below 0).
    const double fit = std::clamp(std::min({1.0, (0.85 * w - p - 80) / cw, (0.85 * h - 84 - 80) / ch}),
                                  CanvasScrollView::minMagnification, 1.0);
    const double width = std::min(w, std::max({p + cw * fit + 80, 1240.0, double(titledToolbar)}));
    const double height = std::min(h, std::max(ch * fit + 80 + 84, 560.0));
    QRectF frame(0, 0, width, height);
    frame.moveCenter(QRectF(visible).center());
    const QSize minimum(int(std::min(w, std::max(1180.0, double(leastToolbar)))), int(std::min(h, 480.0)));
    return {frame.toRect(), fit, minimum};
}

EditorWindowController::EditorWindowController(const CaptureResult &capture,
                                               const EditorWindowServices &services, QObject *parent)
    : QObject(parent), m_services(services),
      m_composer(std::make_unique<Composer>(services.pictures, services.trims)),
      m_ui(std::make_unique<EditorUI>(services.scheduler)),
      m_doc(std::make_unique<EditorDocument>(capture, EditorSettings::from(services.prefs.editor()))),
      m_window(std::make_unique<EditorWindow>())
{
    m_canvas = new CanvasView(*m_doc, *m_ui, *m_composer, services.touch);
    m_scroll = new CanvasScrollView(m_canvas);
    m_editing = new CanvasEditing(*m_canvas, services.prefs, services.windows);

    m_window->setWindowTitle(tr("Quillo Editor"));
    if (services.prefs.editor().editorOnTop())
        m_window->setWindowFlag(Qt::WindowStaysOnTopHint);
    m_window->setController(this);
    makeChrome();
    const Placement place = placement(visibleFrameUnderPointer(m_services.displays), m_canvas->canvasSize(),
                                      m_doc->backgroundPanelOpen(), m_rootView->toolbar()->titledWidth(),
                                      m_rootView->toolbar()->compactWidth());
    m_window->setMinimumSize(place.minimumSize);
    m_window->setGeometry(place.frame);
    m_canvas->setTouchControls(services.prefs.overlay().touchControls());
    connect(&services.prefs.overlay(), &OverlayPreferences::touchControlsChanged, m_canvas,
            [canvas = m_canvas, &prefs = services.prefs] {
                canvas->setTouchControls(prefs.overlay().touchControls());
            });
    // The document draws with the settings of the moment.
    for (auto changed : {&EditorPreferences::autoExpandCanvasChanged, &EditorPreferences::arrowInverseChanged,
                         &EditorPreferences::smoothPencilChanged, &EditorPreferences::objectShadowChanged}) {
        connect(&services.prefs.editor(), changed, this, [this] {
            m_doc->setSettings(EditorSettings::from(m_services.prefs.editor()));
            m_canvas->update();
        });
    }
    // A backdrop picture decoded in the background replaces the stand-in the canvas drew meanwhile.
    connect(&services.pictures, &BackgroundRenderer::pictureArrived, m_canvas,
            [canvas = m_canvas] { canvas->update(); });
    m_scroll->setMagnification(place.fit);
    m_ui->setZoom(m_scroll->magnification());
    m_savedState = m_doc->state();
}

EditorWindowController::~EditorWindowController()
{
    // A quit review must not wait for an answer that can no longer come.
    if (m_pendingQuitReply && m_manager) {
        QMetaObject::invokeMethod(
            m_manager.data(),
            [manager = m_manager, reply = std::move(m_pendingQuitReply)] {
                if (manager)
                    manager->continueReview(reply);
            },
            Qt::QueuedConnection);
    }
}

void EditorWindowController::setManager(EditorManager *manager)
{
    m_manager = manager;
}

void EditorWindowController::show()
{
    if (m_services.prefs.editor().showDockIconWhileEditing()) {
        m_services.shell.noteWindowOpened(this);
        m_dockRequested = true;
    }
    m_services.shell.setWindowRole(m_window.get(), WindowRole::editor);
    const QRect full = m_window->geometry();
    // A decorated window cannot paint its own fade: where the window system sets no window's opacity
    // (Wayland), it opens with the growth alone.
    const bool fades = windowSystem().setsWindowOpacity();
    if (fades)
        m_window->setWindowOpacity(0);
    if (!ReduceMotion::isOn()) {
        const int dx = qRound(full.width() * 0.015);
        const int dy = qRound(full.height() * 0.015);
        m_window->setGeometry(full.adjusted(dx, dy, -dx, -dy));
    }
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
    m_canvas->setFocus();
    if (!ReduceMotion::isOn())
        Motion::animateFrame(m_window.get(), full, Motion::Curve::standard);
    else
        m_window->setGeometry(full);
    if (fades)
        Motion::animateAlpha(m_window.get(), 1, Motion::Curve::standard);
}

bool EditorWindowController::sameContent(const std::optional<EditorState> &a,
                                         const std::optional<EditorState> &b)
{
    if (!a || !b)
        return !a && !b;
    return normalised(*a) == normalised(*b);
}

bool EditorWindowController::isDirty() const
{
    if (m_closeConfirmed)
        return false;
    // A text being typed counts: committing it on close would otherwise change the document after the
    // question was skipped.
    return m_editing->text().hasPendingChange() || !sameContent(m_savedState, m_doc->state());
}

void EditorWindowController::askToSave(std::function<void(bool)> answer)
{
    m_editing->text().commit();
    if (!isDirty() || m_closed) {
        answer(true);
        return;
    }
    m_window->raise();
    m_window->activateWindow();
    m_asking = true;
    m_services.dialogs.askToSave(m_window.get(),
                                 [self = QPointer(this), answer](EditorWindowDialogs::SaveAnswer a) {
                                     if (!self)
                                         return;
                                     self->m_asking = false;
                                     switch (a) {
                                     case EditorWindowDialogs::SaveAnswer::save:
                                         answer(self->save());
                                         return;
                                     case EditorWindowDialogs::SaveAnswer::discard:
                                         answer(true);
                                         return;
                                     case EditorWindowDialogs::SaveAnswer::cancel:
                                         answer(false);
                                         return;
                                     }
                                 });
}

void EditorWindowController::confirmClose()
{
    if (m_asking)
        return;
    askToSave([this](bool close) {
        if (!close)
            return;
        m_closeConfirmed = true;
        m_window->close();
    });
}

void EditorWindowController::confirmBeforeQuit(std::function<void(bool)> reply)
{
    if (m_manager)
        reply = m_manager->reviewReply(std::move(reply));
    askInQuitReview(std::move(reply));
}

void EditorWindowController::askInQuitReview(std::function<void(bool)> reply)
{
    m_pendingQuitReply = reply;
    askToSave([this, reply](bool goOn) {
        m_pendingQuitReply = nullptr;
        if (!goOn) {
            reply(false);
            return;
        }
        m_closeConfirmed = true;
        if (m_manager)
            m_manager->continueReview(reply);
        else
            reply(true);
    });
}

bool EditorWindowController::windowShouldClose()
{
    m_editing->text().commit();
    if (m_closeConfirmed)
        return true;
    if (m_asking)
        return false;
    if (isDirty()) {
        confirmClose();
        return false;
    }
    return true;
}

void EditorWindowController::windowWillClose()
{
    if (m_closed)
        return;
    m_closed = true;
    if (m_dockRequested)
        m_services.shell.noteWindowClosed(this);
    EditorPreferences &editor = m_services.prefs.editor();
    editor.setBackgroundPanelOpen(m_doc->backgroundPanelOpen());
    if (m_doc->state().background.enabled)
        editor.setLastBackground(m_doc->state().background);
    if (m_onClose)
        m_onClose(this);
}

bool EditorWindowController::handleKeyEquivalent(const QKeyEvent &event)
{
    const std::optional<EditorKeys::Command> command = EditorKeys::command(event.key(), event.modifiers());
    if (!command)
        return false;
    if (isTextInput(QApplication::focusWidget()) && EditorKeys::textFieldKeeps(event.key()))
        return false;
    // Paste is consumed only when something was pasted; the window takes it wherever the keyboard is.
    if (*command == EditorKeys::Command::paste) {
        m_editing->text().commit();
        return m_editing->pasteFromClipboard();
    }
    run(*command);
    return true;
}

bool EditorWindowController::handleUnusedKey(const QKeyEvent &event)
{
    // The canvas's keys were already offered to it when it has the keyboard; a text field keeps its keys.
    const QWidget *focus = QApplication::focusWidget();
    if (focus == m_canvas || m_canvas->isAncestorOf(focus) || isTextInput(focus))
        return false;
    return m_editing->keyPress(event);
}

bool EditorWindowController::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn &&
        static_cast<QFocusEvent *>(event)->reason() == Qt::MouseFocusReason && watched->isWidgetType()) {
        auto *control = static_cast<QWidget *>(watched);
        if (QGuiApplication::mouseButtons() == Qt::NoButton)
            keepKeysOnCanvas(control);
        else
            m_pressedControl = control;
    } else if (event->type() == QEvent::MouseButtonRelease && m_pressedControl) {
        keepKeysOnCanvas(m_pressedControl);
        m_pressedControl = nullptr;
    }
    return QObject::eventFilter(watched, event);
}

void EditorWindowController::keepKeysOnCanvas(QWidget *focus)
{
    // A click on a control of the chrome leaves the keyboard with the canvas; Tab still reaches the
    // controls, so they keep working by keyboard.
    if (focus->window() != m_window.get() || focus == m_canvas || m_canvas->isAncestorOf(focus) ||
        isTextInput(focus))
        return;
    QMetaObject::invokeMethod(
        m_canvas,
        [canvas = QPointer<QWidget>(m_canvas), focus = QPointer<QWidget>(focus)] {
            if (canvas && focus && focus->hasFocus())
                canvas->setFocus(Qt::OtherFocusReason);
        },
        Qt::QueuedConnection);
}

void EditorWindowController::run(EditorKeys::Command command)
{
    m_editing->text().commit();
    using Command = EditorKeys::Command;
    switch (command) {
    case Command::undo:
        m_doc->undoStack()->undo();
        break;
    case Command::redo:
        m_doc->undoStack()->redo();
        break;
    case Command::copy:
        copy();
        break;
    case Command::save:
        save();
        break;
    case Command::saveAs:
        saveAs();
        break;
    case Command::pin:
        pin();
        break;
    case Command::rotateLeft:
        m_doc->rotate(false);
        break;
    case Command::rotateRight:
        m_doc->rotate(true);
        break;
    case Command::zoomIn:
        zoom(1.25, false);
        break;
    case Command::zoomOut:
        zoom(0.8, false);
        break;
    case Command::actualSize:
        zoom(1, true);
        break;
    case Command::fitToWindow:
        fitToWindow();
        break;
    case Command::close:
        m_window->close();
        break;
    case Command::duplicate:
        if (const std::optional<QUuid> selection = m_doc->selection())
            m_doc->duplicate(*selection);
        break;
    case Command::upload:
        upload();
        break;
    case Command::copyText:
        copyText();
        break;
    case Command::askClaude:
        askClaude();
        break;
    case Command::redactSecrets:
        redactSecrets();
        break;
    case Command::paste:
        break;
    }
}

void EditorWindowController::applyMagnification(double magnification, bool animated)
{
    const double target = CanvasScrollView::clampMagnification(magnification);
    m_scroll->animateMagnification(target, animated && !ReduceMotion::isOn() ? zoomAnimationMs : 0);
    m_ui->setZoom(target);
}

void EditorWindowController::zoom(double factor, bool actualSize)
{
    applyMagnification(actualSize ? 1 : m_scroll->magnification() * factor, true);
}

void EditorWindowController::fitToWindow()
{
    const QSizeF visible = m_scroll->visibleSize();
    const QSizeF canvas = m_canvas->canvasSize();
    if (canvas.isEmpty())
        return;
    applyMagnification(0.92 * std::min(visible.width() / canvas.width(), visible.height() / canvas.height()),
                       false);
}

void EditorWindowController::refit()
{
    const QSizeF canvas = m_canvas->canvasSize();
    if (!(canvas.width() > 0 && canvas.height() > 0))
        return;
    const QSizeF visible = m_scroll->visibleSize();
    applyMagnification(
        std::min({1.0, (visible.width() - 80) / canvas.width(), (visible.height() - 80) / canvas.height()}),
        true);
}

void EditorWindowController::refitAfterCanvasChange(QSizeF previousSize)
{
    m_services.scheduler.schedule(refitDelayMs, this, [this, previousSize] {
        if (m_canvas->canvasSize() != previousSize)
            refit();
    });
}

void EditorWindowController::refitLater()
{
    m_services.scheduler.schedule(refitDelayMs, this, [this] { refit(); });
}

std::optional<QImage> EditorWindowController::renderImage()
{
    m_editing->text().commit();
    Result<QImage> image = m_composer->renderImage(*m_doc, m_canvas->displayId());
    if (!image) {
        qCWarning(lcEditor).noquote()
            << QStringLiteral("Quillo: cannot render the editor's image: %1").arg(image.error().detail);
        // Every output command stops here; without a word the user would not know why nothing happened.
        QApplication::beep();
        m_ui->toast().show(image.error().userText);
        return std::nullopt;
    }
    return std::move(*image);
}

QString EditorWindowController::proposedFileName() const
{
    const CapturePreferences &capture = m_services.prefs.capture();
    return makeFileName(capture, QDateTime::currentDateTime(), std::nullopt, m_doc->scale() > 1,
                        fileExtension(capture.fileFormat()));
}

void EditorWindowController::showFailure(const Error &error, const QString &folder)
{
    QApplication::beep();
    m_ui->toast().show(SaveFailureNotice::of(error, folder, QDir::homePath()).text());
}

bool EditorWindowController::save()
{
    const std::optional<QImage> image = renderImage();
    if (!image)
        return false;
    const CapturePreferences &capture = m_services.prefs.capture();
    const QString exportFolder = capture.exportLocation();
    const std::optional<QString> current =
        m_doc->fileURL() ? std::optional(m_doc->fileURL()->toLocalFile()) : std::nullopt;
    Result<QString> written = QString();
    // The document's own file is replaced only where the user keeps exports, and in the type its name says.
    const std::optional<FileFormat> currentFormat =
        current ? EditorOutput::formatOfName(*current) : std::nullopt;
    if (current && currentFormat && EditorOutput::isDirectlyIn(*current, exportFolder)) {
        written = EditorOutput::replaceFile(*image, *currentFormat, m_doc->scale(), *current);
    } else {
        written = ImageFileWriter::write(
            {*image, capture.fileFormat(), m_doc->scale(), exportFolder, proposedFileName(), true});
    }
    if (!written) {
        showFailure(written.error(), exportFolder);
        return false;
    }
    const QUrl url = QUrl::fromLocalFile(*written);
    m_doc->setFileURL(url);
    m_services.shell.setLastCaptureFile(url);
    if (m_doc->historyID())
        m_services.history.replaceImage(*m_doc->historyID(), *image, url);
    m_ui->toast().show(
        tr("Saved to %1")
            .arg(SaveFailureNotice::shownFolder(QFileInfo(*written).absolutePath(), QDir::homePath())));
    m_savedState = m_doc->state();
    return true;
}

void EditorWindowController::saveAs()
{
    const std::optional<QImage> image = renderImage();
    if (!image)
        return;
    const QString name =
        m_doc->fileURL() ? QFileInfo(m_doc->fileURL()->toLocalFile()).fileName() : proposedFileName();
    m_services.dialogs.askSavePath(
        m_window.get(), m_services.prefs.capture().exportLocation(), name,
        [self = QPointer(this), image = *image](const std::optional<QString> &path) {
            if (self)
                self->finishSaveAs(image, path);
        });
}

void EditorWindowController::finishSaveAs(const QImage &image, const std::optional<QString> &chosen)
{
    if (!chosen || chosen->isEmpty())
        return;
    const QString path = EditorOutput::pathWithType(*chosen);
    const Result<QString> written =
        EditorOutput::replaceFile(image, *EditorOutput::formatOfName(path), m_doc->scale(), path);
    if (!written) {
        showFailure(written.error(), QFileInfo(path).absolutePath());
        return;
    }
    m_doc->setFileURL(QUrl::fromLocalFile(path));
    m_savedState = m_doc->state();
    m_ui->toast().show(tr("Saved"));
}

std::optional<ImageFileWriter::Job> EditorWindowController::temporaryFileJob(const QImage &image)
{
    const Result<QString> folder = m_services.pipeline
                                       ? m_services.pipeline->temporaryFolder()
                                       : PrivateTempDir::prepare(PrivateTempDir::defaultPath());
    if (!folder)
        return std::nullopt;
    const CapturePreferences &capture = m_services.prefs.capture();
    return ImageFileWriter::Job{image,   capture.fileFormat(), m_doc->scale(),
                                *folder, proposedFileName(),   false};
}

void EditorWindowController::keepWrittenTemporaryFile(const Result<QString> &written)
{
    if (!written) {
        qCWarning(lcEditor).noquote()
            << QStringLiteral("Quillo: cannot write a temporary file: %1").arg(written.error().detail);
        return;
    }
    if (m_services.pipeline)
        m_services.pipeline->keepTemporaryFile(*written);
}

std::optional<QString> EditorWindowController::writeTemporaryFile(const QImage &image)
{
    const std::optional<ImageFileWriter::Job> job = temporaryFileJob(image);
    if (!job)
        return std::nullopt;
    const Result<QString> written = ImageFileWriter::write(*job);
    keepWrittenTemporaryFile(written);
    return written.toOptional();
}

QFuture<std::optional<QString>> EditorWindowController::writeTemporaryFileOnWorker(const QImage &image)
{
    const std::optional<ImageFileWriter::Job> job = temporaryFileJob(image);
    if (!job)
        return QtFuture::makeReadyFuture(std::optional<QString>());
    auto promise = std::make_shared<QPromise<std::optional<QString>>>();
    promise->start();
    const ImageFileWriter::Job work = *job;
    whenFinished(runOnWorker([work] { return ImageFileWriter::write(work); }), this,
                 [this, promise](const QFuture<Result<QString>> &finished) {
                     const Result<QString> written = answerOr(finished, Result<QString>(Error::cancelled()));
                     keepWrittenTemporaryFile(written);
                     promise->addResult(written.toOptional());
                     promise->finish();
                 });
    return promise->future();
}

void EditorWindowController::copy()
{
    const std::optional<QImage> image = renderImage();
    if (!image)
        return;
    const std::optional<QString> file = writeTemporaryFile(*image);
    const std::optional<QUrl> url = file ? std::optional(QUrl::fromLocalFile(*file)) : std::nullopt;
    const ClipboardMode mode = m_services.prefs.capture().clipboardMode();
    QFuture<void> written = m_services.pipeline
                                ? m_services.pipeline->writeToPasteboard(*image, url, mode, m_doc->scale())
                                : m_services.clipboard.write(*image, url, mode, m_doc->scale());
    written.then(this, [this] {
        if (EditorOutput::holdsCopy(QGuiApplication::clipboard()->mimeData()))
            m_ui->toast().show(tr("Copied"));
        else
            m_ui->toast().show(tr("Could not copy the image"));
    });
}

bool EditorWindowController::canPin() const
{
    return m_services.pins && m_services.pins->isAvailable();
}

bool EditorWindowController::canUpload() const
{
    return m_services.uploads.isAvailable();
}

bool EditorWindowController::canCopyText() const
{
    return m_services.text.isAvailable();
}

bool EditorWindowController::canAskClaude() const
{
    return m_services.askClaude.isAvailable();
}

void EditorWindowController::pin()
{
    if (!canPin())
        return;
    if (const std::optional<QImage> image = renderImage())
        m_services.pins->openPin(*image, std::nullopt, m_doc->scale(), m_doc->historyID());
}

void EditorWindowController::upload()
{
    if (!canUpload())
        return;
    const std::optional<QImage> image = renderImage();
    if (!image)
        return;
    const std::optional<QString> file = writeTemporaryFile(*image);
    if (!file)
        return;
    CaptureResult::Fields fields;
    fields.fileURL = QUrl::fromLocalFile(*file);
    fields.historyID = m_doc->historyID();
    m_services.uploads.uploadCapture(
        CaptureResult::create(*image, m_doc->scale(), CaptureResult::Kind::area, fields));
}

void EditorWindowController::copyText()
{
    if (!canCopyText())
        return;
    if (const std::optional<QImage> image = renderImage())
        m_services.text.captureText(CaptureResult::create(*image, m_doc->scale(), CaptureResult::Kind::area));
}

void EditorWindowController::makeChrome()
{
    m_chromeHost = new EditorChromeHost(*this);
    m_styleCommands = new EditorStyleCommands(*m_chromeHost, m_services.prefs.editor(), m_services.sampler,
                                              m_services.scheduler, this);
    m_rootView = new EditorRootView(*m_chromeHost, *m_styleCommands, m_services.prefs.editor(), m_scroll);
    m_imageChooser = std::make_unique<DesktopImageFileChooser>();
    auto *panel = new BackgroundPanel(*m_doc, m_services.prefs.backgrounds(), m_services.pictures,
                                      m_services.trims, *m_imageChooser, m_ui->toast());
    connect(panel, &BackgroundPanel::refitRequested, this, [this](QSizeF before) {
        if (before.isEmpty())
            refit();
        else
            refitAfterCanvasChange(before);
    });
    m_rootView->setBackgroundPanel(panel);
    connect(m_editing, &CanvasEditing::eyedropperRequested, m_styleCommands,
            &EditorStyleCommands::startEyedropper);
    m_window->setContent(m_rootView);
    for (Service *service :
         std::initializer_list<Service *>{&m_services.uploads, &m_services.text, &m_services.askClaude})
        connect(service, &Service::availabilityChanged, m_chromeHost,
                &EditorRootViewHost::availabilityChanged);
    // Only focus changes by a click are looked at; the filter sees the reason, focusChanged() does not.
    qApp->installEventFilter(this);
}

void EditorWindowController::askAbout(const QImage &image, double scale)
{
    m_services.shell.openAskClaude(image, scale);
}

void EditorWindowController::redactSecrets()
{
    m_editing->text().commit();
    ToastCenter &toast = m_ui->toast();
    toast.show(tr("Scanning for secrets…"));
    QFuture<std::optional<int>> scan = Redaction::redactSecretsInDocument(*m_doc, m_services.prefs.text());
    scan.then(this, [&toast](std::optional<int> count) {
        if (!count)
            toast.show(tr("The image changed — run Redact Secrets again"));
        else if (*count > 0)
            toast.show((*count == 1 ? tr("Redacted 1 item.") : tr("Redacted %1 items.").arg(*count)) +
                       tr(" Check the result before you share (Ctrl+Z to undo)."));
        else
            toast.show(tr("No secrets found. Redaction can miss things; check before you share."));
    });
}

void EditorWindowController::askClaude()
{
    if (!canAskClaude())
        return;
    if (const std::optional<QImage> image = renderImage())
        m_services.shell.openAskClaude(*image, m_doc->scale());
}

void EditorWindowController::shareFile(const std::function<void(const QString &)> &action)
{
    const std::optional<QImage> image = renderImage();
    if (!image)
        return;
    if (const std::optional<QString> file = writeTemporaryFile(*image))
        action(*file);
}

void EditorWindowController::openWith()
{
    if (m_services.sharing)
        shareFile([this](const QString &file) {
            if (!m_services.sharing->openWith(file))
                m_ui->toast().show(NoProgramNotice::text(file));
        });
}

void EditorWindowController::showInFiles()
{
    if (m_services.sharing)
        shareFile([this](const QString &file) { m_services.sharing->showInFiles(file); });
}

void EditorWindowController::email()
{
    if (m_services.sharing)
        shareFile([this](const QString &file) { m_services.sharing->email(file); });
}

void EditorWindowController::copyPath()
{
    shareFile([this](const QString &file) {
        QGuiApplication::clipboard()->setText(file);
        m_ui->toast().show(tr("Copied"));
    });
}

void EditorWindowController::share(QWidget *anchor)
{
    QWidget *under = anchor ? anchor : m_window->content();
    if (!under)
        return;
    auto *menu = new QMenu(m_window.get());
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addAction(tr("Open With…"), this, &EditorWindowController::openWith);
    menu->addAction(tr("Show in Files"), this, &EditorWindowController::showInFiles);
    menu->addAction(tr("Email"), this, &EditorWindowController::email);
    menu->addAction(tr("Copy Path"), this, &EditorWindowController::copyPath);
    menu->popup(under->mapToGlobal(QPoint(0, under->height())));
}

} // namespace quillo
