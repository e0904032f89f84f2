// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/TranslateWindow.h"

#include "platform/WindowSystem.h"

#include "text/TranslateModel.h"
#include "text/TranslateWindowSection.h"
#include "text/TranslationLanguages.h"
#include "text/TranslationRun.h"
#include "ui/GhostButtonStyle.h"
#include "ui/GradientButtonStyle.h"
#include "ui/HPopup.h"
#include "ui/IconLibrary.h"
#include "ui/ProgressSpinner.h"
#include "ui/Scheduler.h"
#include "ui/StyledButton.h"
#include "ui/Theme.h"

#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace quillo {

namespace {

constexpr int popupMinWidth = 150;
constexpr qreal errorIconPoints = 13;
enum ResultPage { translationPage, errorPage, progressPage };

QLabel *selectableText(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    label->setAlignment(Qt::AlignLeading | Qt::AlignTop);
    label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    return label;
}

void paint(QLabel *label, const QFont &font, const QColor &colour)
{
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::Text, colour);
    label->setPalette(palette);
}

} // namespace

TranslateWindow::TranslateWindow(const QString &text, Services services,
                                 std::optional<QStringList> preferredLanguages, QWidget *parent)
    // A floating panel: a title and a close button, nothing to minimise or maximise it.
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      m_services(services),
      m_model(new TranslateModel(text, services.preferences, std::move(preferredLanguages), this)),
      m_run(new TranslationRun(*m_model, services.translator, this))
{
    setWindowTitle(tr("Translate"));
    setObjectName(QStringLiteral("translateWindow"));
    setMinimumSize(smallestSize);
    resize(defaultSize);
    centreOnScreen();
    setAutoFillBackground(true);

    m_originalText = selectableText(this);
    m_originalText->setText(m_model->original());
    m_source = new TranslateWindowSection(m_originalText, this);
    m_source->setObjectName(QStringLiteral("sourceSection"));
    m_target = new TranslateWindowSection(makeTranslationContent(), this);
    m_target->setObjectName(QStringLiteral("targetSection"));

    auto *main = new QVBoxLayout;
    main->setContentsMargins(16, 16, 16, 16);
    main->setSpacing(12);
    main->addWidget(m_source, 1);
    main->addWidget(makeTargetRow());
    main->addWidget(m_target, 1);

    m_separator = new QWidget(this);
    m_separator->setFixedHeight(1);
    m_separator->setAutoFillBackground(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(main, 1);
    layout->addWidget(m_separator);
    layout->addWidget(makeFooter());

    connect(m_model, &TranslateModel::sourceNameChanged, this, &TranslateWindow::showSourceTitle);
    connect(m_model, &TranslateModel::targetChanged, this, &TranslateWindow::showResult);
    connect(m_model, &TranslateModel::translationChanged, this, &TranslateWindow::showResult);
    connect(m_model, &TranslateModel::errorChanged, this, &TranslateWindow::showResult);
    connect(m_model, &TranslateModel::targetsChanged, this, &TranslateWindow::rebuildPopup);
    connect(m_model, &TranslateModel::targetChanged, this, &TranslateWindow::rebuildPopup);
    showSourceTitle();
    showResult();
    restyle();
}

TranslateWindow::~TranslateWindow() = default;

void TranslateWindow::centreOnScreen()
{
    // The screen the user works on: the one under the pointer, else the primary one.
    const std::optional<QPointF> pointer = m_services.windowSystem.pointerPosition();
    const QScreen *screen = pointer ? QGuiApplication::screenAt(pointer->toPoint()) : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame(QPoint(0, 0), size());
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
}

QWidget *TranslateWindow::makeTargetRow()
{
    auto *row = new QWidget(this);
    m_targetRow = new QHBoxLayout(row);
    m_targetRow->setContentsMargins(0, 0, 0, 0);
    m_targetRow->setSpacing(8);
    m_translateTo = new QLabel(tr("Translate to"), row);
    m_targetRow->addWidget(m_translateTo);
    m_targetRow->addStretch(1);
    rebuildPopup();
    return row;
}

QWidget *TranslateWindow::makeTranslationContent()
{
    m_result = new QStackedWidget(this);
    m_translationText = selectableText(m_result);
    m_translationText->setObjectName(QStringLiteral("translationText"));
    m_result->insertWidget(translationPage, m_translationText);

    auto *error = new QWidget(m_result);
    auto *errorRow = new QHBoxLayout(error);
    errorRow->setContentsMargins(0, 0, 0, 0);
    errorRow->setSpacing(6);
    m_errorIcon = new QLabel(error);
    m_errorIcon->setAlignment(Qt::AlignTop);
    m_errorText = selectableText(error);
    m_errorText->setObjectName(QStringLiteral("errorText"));
    errorRow->addWidget(m_errorIcon, 0, Qt::AlignTop);
    errorRow->addWidget(m_errorText, 1);
    m_result->insertWidget(errorPage, error);

    auto *progress = new QWidget(m_result);
    auto *progressRow = new QHBoxLayout(progress);
    progressRow->setContentsMargins(0, 0, 0, 0);
    progressRow->setSpacing(8);
    progressRow->addWidget(new ProgressSpinner(progress), 0, Qt::AlignVCenter);
    m_progressText = new QLabel(tr("Translating…"), progress);
    progressRow->addWidget(m_progressText, 0, Qt::AlignVCenter);
    progressRow->addStretch(1);
    m_result->insertWidget(progressPage, progress);
    return m_result;
}

QWidget *TranslateWindow::makeFooter()
{
    auto *footer = new QWidget(this);
    auto *row = new QHBoxLayout(footer);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(8);
    m_note = new QLabel(tr("Translated on this computer"), footer);
    m_copyOriginal =
        new StyledButton(std::make_unique<GhostButtonStyle>(8, 28, true), tr("Copy Original"), footer);
    m_copyOriginal->setObjectName(QStringLiteral("copyOriginal"));
    m_copyTranslation =
        new StyledButton(std::make_unique<GradientButtonStyle>(8, 28, 12), tr("Copy Translation"), footer);
    m_copyTranslation->setObjectName(QStringLiteral("copyTranslation"));
    m_copyTranslation->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    row->addWidget(m_note);
    row->addStretch(1);
    row->addWidget(m_copyOriginal);
    row->addWidget(m_copyTranslation);
    connect(m_copyOriginal, &QAbstractButton::clicked, this,
            [this] { copy(m_model->original(), Copied::original); });
    connect(m_copyTranslation, &QAbstractButton::clicked, this,
            [this] { copy(m_model->translation().value_or(QString()), Copied::translation); });
    return footer;
}

void TranslateWindow::rebuildPopup()
{
    // Until the list has loaded the picker offers the current target alone.
    const QStringList targets =
        m_model->targets().isEmpty() ? QStringList{m_model->target()} : m_model->targets();
    if (m_popup && targets == m_popupTargets) {
        m_popup->setSelection(m_model->target());
        return;
    }
    m_popupTargets = targets;
    QVariantList options;
    for (const QString &target : targets)
        options.append(target);
    auto *popup = new HPopup(
        options, m_model->target(),
        [](const QVariant &option) { return TranslationLanguages::displayName(option.toString()); },
        popupMinWidth);
    popup->setObjectName(QStringLiteral("targetPopup"));
    connect(popup, &HPopup::selectionChanged, this,
            [this](const QVariant &selection) { m_model->setTarget(selection.toString()); });
    if (m_popup) {
        const bool focused = m_popup->hasFocus();
        m_targetRow->replaceWidget(m_popup, popup);
        if (focused)
            popup->setFocus();
        // Later: this may run from the old picker's own signal.
        m_popup->deleteLater();
    } else {
        m_targetRow->insertWidget(1, popup);
    }
    m_popup = popup;
}

void TranslateWindow::loadTargets()
{
    TranslateModel::availableTargets(m_services.translator, this, [this](QStringList targets) {
        if (!targets.contains(m_model->target()))
            targets.prepend(m_model->target());
        m_model->setTargets(targets);
    });
}

void TranslateWindow::showSourceTitle()
{
    const auto &name = m_model->sourceName();
    m_source->setTitle(name ? tr("Original · %1").arg(*name) : tr("Original"));
}

void TranslateWindow::showResult()
{
    m_target->setTitle(TranslationLanguages::displayName(m_model->target()));
    const auto &translation = m_model->translation();
    const auto &error = m_model->error();
    if (translation) {
        m_translationText->setText(*translation);
        m_result->setCurrentIndex(translationPage);
    } else if (error) {
        m_errorText->setText(*error);
        m_result->setCurrentIndex(errorPage);
    } else {
        m_result->setCurrentIndex(progressPage);
    }
    m_copyTranslation->setEnabled(translation.has_value());
}

void TranslateWindow::copy(const QString &text, Copied tag)
{
    QGuiApplication::clipboard()->setText(text);
    m_copied = tag;
    showCopied();
    m_services.scheduler.schedule(copiedMs, this, [this, tag] {
        if (m_copied != tag)
            return;
        m_copied = Copied::none;
        showCopied();
    });
}

void TranslateWindow::showCopied()
{
    m_copyOriginal->setText(m_copied == Copied::original ? tr("Copied") : tr("Copy Original"));
    m_copyTranslation->setText(m_copied == Copied::translation ? tr("Copied") : tr("Copy Translation"));
}

void TranslateWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (std::exchange(m_shownOnce, true))
        return;
    loadTargets();
    m_run->start();
}

void TranslateWindow::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        restyle();
}

void TranslateWindow::restyle()
{
    QPalette line = m_separator->palette();
    line.setColor(QPalette::Window, Theme::separator());
    m_separator->setPalette(line);
    paint(m_originalText, Theme::systemFont(13), Theme::textSecondary());
    paint(m_translateTo, Theme::systemFont(11), Theme::textSecondary());
    paint(m_translationText, Theme::systemFont(14), Theme::text());
    paint(m_errorText, Theme::systemFont(13), Theme::textSecondary());
    paint(m_progressText, Theme::systemFont(13), Theme::textSecondary());
    paint(m_note, Theme::systemFont(11), Theme::textTertiary());
    m_errorIcon->setPixmap(IconLibrary::pixmap(QStringLiteral("exclamationmark.triangle"), errorIconPoints,
                                               Theme::textSecondary(), devicePixelRatioF()));
}

} // namespace quillo
