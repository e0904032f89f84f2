// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/AfterCaptureStep.h"

#include "core/CapturePreferences.h"
#include "settings/OutlinedCard.h"
#include "settings/StepHeader.h"
#include "ui/IconLibrary.h"
#include "ui/KitButton.h"
#include "ui/Theme.h"

#include <QPainter>
#include <QVBoxLayout>

namespace quillo {

namespace {

constexpr int rowPadding = 12;
constexpr int symbolFrame = 24;
constexpr int radioSide = 18;

// One choice: its symbol, title and detail, and a radio mark, on a card that turns accent while chosen.
class ChoiceRow : public KitButton
{
public:
    ChoiceRow(const QString &symbol, const QString &title, const QString &detail)
        : m_symbol(symbol), m_detail(detail)
    {
        setText(title);
        setAccessibleName(title);
        setAccessibleDescription(detail);
        setCheckable(true);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override
    {
        const int text =
            QFontMetrics(Theme::headlineFont()).height() + 2 + QFontMetrics(Theme::captionFont()).height();
        return {440, 2 * rowPadding + std::max(text, radioSide)};
    }

protected:
    void nextCheckState() override {} // the settings decide which row is chosen

    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const bool selected = isChecked();
        paintOutlinedCard(painter, QRectF(rect()), selected ? Theme::accentTint() : Theme::surface(),
                          selected ? Theme::accent() : Theme::separator(), selected ? 1.5 : 1);

        const qreal mid = height() / 2.0;
        const QPixmap symbol = IconLibrary::pixmap(
            m_symbol, 16, selected ? Theme::accent() : Theme::textSecondary(), devicePixelRatioF());
        painter.drawPixmap(QPointF(rowPadding + (symbolFrame - 16) / 2.0, mid - 8), symbol);

        const qreal textLeft = rowPadding + symbolFrame + 12;
        const qreal textWidth = width() - textLeft - rowPadding - radioSide - 12;
        const QFontMetrics titleMetrics(Theme::headlineFont());
        const QFontMetrics detailMetrics(Theme::captionFont());
        const qreal top = mid - (titleMetrics.height() + 2 + detailMetrics.height()) / 2.0;
        painter.setFont(Theme::headlineFont());
        painter.setPen(Theme::text());
        painter.drawText(QRectF(textLeft, top, textWidth, titleMetrics.height()),
                         Qt::AlignLeft | Qt::AlignVCenter,
                         titleMetrics.elidedText(text(), Qt::ElideRight, int(textWidth)));
        painter.setFont(Theme::captionFont());
        painter.setPen(Theme::textSecondary());
        painter.drawText(QRectF(textLeft, top + titleMetrics.height() + 2, textWidth, detailMetrics.height()),
                         Qt::AlignLeft | Qt::AlignVCenter,
                         detailMetrics.elidedText(m_detail, Qt::ElideRight, int(textWidth)));

        // The radio: a ring drawn inside its edge, thick in the accent colour when chosen.
        const qreal ring = selected ? 5 : 1.5;
        const QRectF radio(width() - rowPadding - radioSide, mid - radioSide / 2.0, radioSide, radioSide);
        painter.setPen(QPen(selected ? Theme::accent() : Theme::fillStrong(), ring));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(radio.adjusted(ring / 2, ring / 2, -ring / 2, -ring / 2));
    }

private:
    QString m_symbol;
    QString m_detail;
};

} // namespace

AfterCaptureStep::AfterCaptureStep(CapturePreferences &prefs, const QString &exportFolderShown,
                                   QWidget *parent)
    : QWidget(parent), m_prefs(prefs)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    layout->addWidget(new StepHeader(QStringLiteral("sparkles.rectangle.stack"), tr("After each capture…"),
                                     tr("You can fine-tune this later in Settings › General.")));
    auto *choices = new QVBoxLayout;
    choices->setSpacing(8);
    m_rows << new ChoiceRow(QStringLiteral("rectangle.stack"), tr("Show Quick Access"),
                            tr("A thumbnail slides in — copy, save, annotate or drag it anywhere."))
           << new ChoiceRow(QStringLiteral("tray.and.arrow.down"), tr("Save & copy silently"),
                            tr("Saved to %1 and copied to the clipboard.").arg(exportFolderShown))
           << new ChoiceRow(QStringLiteral("pencil.tip.crop.circle"), tr("Open the editor"),
                            tr("Jump straight into annotation."));
    for (int choice = 0; choice < m_rows.size(); ++choice) {
        choices->addWidget(m_rows.at(choice));
        connect(m_rows.at(choice), &QAbstractButton::clicked, this,
                [this, choice] { apply(Choice(choice), m_prefs); });
    }
    layout->addLayout(choices);
    layout->addStretch(1);
    for (auto changed :
         {&CapturePreferences::afterAnnotateChanged, &CapturePreferences::afterShowQuickAccessChanged})
        connect(&m_prefs, changed, this, &AfterCaptureStep::showSelection);
    showSelection();
}

AfterCaptureStep::Choice AfterCaptureStep::selection(const CapturePreferences &prefs)
{
    if (prefs.afterAnnotate())
        return openEditor;
    return prefs.afterShowQuickAccess() ? showQuickAccess : saveAndCopy;
}

void AfterCaptureStep::apply(Choice choice, CapturePreferences &prefs)
{
    switch (choice) {
    case showQuickAccess:
    case saveAndCopy:
        prefs.setAfterShowQuickAccess(choice == showQuickAccess);
        prefs.setAfterAnnotate(false);
        prefs.setAfterCopy(true);
        prefs.setAfterSave(true);
        break;
    case openEditor:
        prefs.setAfterShowQuickAccess(false);
        prefs.setAfterAnnotate(true);
        break;
    }
}

void AfterCaptureStep::showSelection()
{
    const Choice chosen = selection();
    for (int choice = 0; choice < m_rows.size(); ++choice)
        m_rows.at(choice)->setChecked(choice == chosen);
}

} // namespace quillo
