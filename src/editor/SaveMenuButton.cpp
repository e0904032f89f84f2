// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/SaveMenuButton.h"

#include "annotation/EditorDocument.h"
#include "editor/EditorRootViewHost.h"
#include "ui/GradientButtonStyle.h"
#include "ui/IconLibrary.h"
#include "ui/KitButton.h"
#include "ui/StyledButton.h"
#include "ui/Theme.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>

namespace quillo {

namespace {

constexpr qreal radius = 9;

// The menu half: a white chevron on the accent gradient, a little brighter under the pointer.
class SaveChevron : public KitButton
{
public:
    explicit SaveChevron(QWidget *parent) : KitButton(parent)
    {
        setFixedSize(24, 30);
        setAccessibleName(QCoreApplication::translate("SaveMenuButton", "More Output Commands"));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF shape(rect());
        painter.setPen(Qt::NoPen);
        painter.setBrush(Theme::accentGradient(shape));
        painter.drawRoundedRect(shape, radius, radius);
        if (const qreal lift = 0.04 * hoverProgress(); lift > 0) {
            painter.setBrush(QColor::fromRgbF(1, 1, 1, float(lift)));
            painter.drawRoundedRect(shape, radius, radius);
        }
        const qreal side = 9;
        painter.drawPixmap(
            shape.center() - QPointF(side, side) / 2,
            IconLibrary::pixmap(QStringLiteral("chevron.down"), side, Qt::white, devicePixelRatioF()));
    }
};

} // namespace

SaveMenuButton::SaveMenuButton(EditorRootViewHost &host, QWidget *parent)
    : QWidget(parent), m_host(host),
      m_save(new StyledButton(std::make_unique<GradientButtonStyle>(radius, 30, 12), tr("Save"), this)),
      m_chevron(new SaveChevron(this)), m_menu(new QMenu(this))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_save);
    layout->addSpacing(2);
    layout->addWidget(m_chevron);
    connect(m_save, &QAbstractButton::clicked, this, [this] { m_host.save(); });
    connect(m_chevron, &QAbstractButton::clicked, this,
            [this] { m_menu->popup(m_chevron->mapToGlobal(QPoint(0, m_chevron->height() + 2))); });
    fillMenu();
}

void SaveMenuButton::fillMenu()
{
    EditorDocument &doc = m_host.document();
    const auto add = [this](const QString &text, const QKeySequence &keys, auto action) {
        QAction *item = m_menu->addAction(text, this, action);
        item->setShortcut(keys);
        // Shown only: the window handles the keys itself.
        item->setShortcutContext(Qt::WidgetShortcut);
        // A menu opened from a button counts as a context menu, which hides key equivalents by default.
        item->setShortcutVisibleInContextMenu(true);
        return item;
    };
    add(tr("Save"), QKeySequence(Qt::CTRL | Qt::Key_S), [this] { m_host.save(); });
    add(tr("Save as…"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), [this] { m_host.saveAs(); });
    add(tr("Copy"), QKeySequence(Qt::CTRL | Qt::Key_C), [this] { m_host.copy(); });
    m_pin = add(tr("Pin"), QKeySequence(Qt::CTRL | Qt::Key_P), [this] { m_host.pin(); });
    add(tr("Share…"), QKeySequence(), [this] { m_host.share(m_chevron); });
    // "&&": a single ampersand would mark the next letter as the item's mnemonic.
    m_upload = add(tr("Upload && Copy Link"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_U),
                   [this] { m_host.upload(); });
    m_menu->addSeparator();
    m_copyText = add(tr("Copy Text (OCR)"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_T),
                     [this] { m_host.copyText(); });
    add(tr("Redact Secrets"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R),
        [this] { m_host.redactSecrets(); });
    m_ask =
        add(tr("Ask Claude…"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_K), [this] { askAbout(m_host); });
    m_menu->addSeparator();
    add(tr("Rotate left"), QKeySequence(Qt::CTRL | Qt::Key_BracketLeft), [&doc] { doc.rotate(false); });
    add(tr("Rotate right"), QKeySequence(Qt::CTRL | Qt::Key_BracketRight), [&doc] { doc.rotate(true); });
    add(tr("Flip horizontal"), QKeySequence(), [&doc] { doc.flip(true); });
    add(tr("Flip vertical"), QKeySequence(), [&doc] { doc.flip(false); });
    // Pins arrive after the editor is made, so the states are read again each time the menu opens.
    connect(m_menu, &QMenu::aboutToShow, this, &SaveMenuButton::updateAvailability);
    connect(&m_host, &EditorRootViewHost::availabilityChanged, this, &SaveMenuButton::updateAvailability);
    updateAvailability();
}

void SaveMenuButton::updateAvailability()
{
    const EditorRootViewHost::Availability available = m_host.availability();
    m_pin->setEnabled(available.pin);
    m_upload->setEnabled(available.upload);
    m_copyText->setEnabled(available.copyText);
    m_ask->setEnabled(available.askClaude);
}

void SaveMenuButton::askAbout(EditorRootViewHost &host)
{
    if (!host.availability().askClaude)
        return;
    if (const std::optional<QImage> image = host.renderImage())
        host.askAbout(*image, host.document().scale());
}

} // namespace quillo
