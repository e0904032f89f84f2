// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/PathControl.h"

#include "settings/SettingBinding.h"
#include "settings/SettingsShell.h"
#include "ui/GhostButtonStyle.h"
#include "ui/IconLibrary.h"
#include "ui/StyledButton.h"
#include "ui/Theme.h"

#include <QDir>
#include <QHBoxLayout>
#include <QPainter>

namespace quillo {

namespace {

constexpr int iconPoints = 14;
constexpr int padding = 10;
constexpr int gap = 6;

// The folder button: the tinted folder symbol and the path on one line, cut in the middle when too long.
class FolderButton : public StyledButton
{
public:
    FolderButton() : StyledButton(std::make_unique<GhostButtonStyle>(8, 26, true), QString()) {}

    QSize sizeHint() const override
    {
        const int text = QFontMetrics(Theme::bodyFont()).horizontalAdvance(this->text());
        const int width = std::min(PathControl::maximumFolderWidth, 2 * padding + iconPoints + gap + text);
        return {width, 26};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setOpacity(currentOpacity());
        painter.setPen(Qt::NoPen);
        painter.setBrush(currentFill());
        const qreal radius = buttonStyle().cornerRadius();
        painter.drawRoundedRect(QRectF(rect()), radius, radius);
        const QPixmap icon =
            IconLibrary::pixmap(QStringLiteral("folder.fill"), iconPoints,
                                Theme::colorFromHex(PathControl::folderTint), devicePixelRatioF());
        painter.drawPixmap(QPointF(padding, (height() - iconPoints) / 2.0), icon);
        painter.setFont(Theme::bodyFont());
        painter.setPen(Theme::text());
        const QRect textRect(padding + iconPoints + gap, 0, width() - 2 * padding - iconPoints - gap,
                             height());
        painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         painter.fontMetrics().elidedText(text(), Qt::ElideMiddle, textRect.width()));
    }
};

} // namespace

PathControl::PathControl(SettingBinding *url, SettingsShell &shell, QWidget *parent)
    : QWidget(parent), m_url(url), m_shell(shell)
{
    m_url->setParent(this);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    m_folder = new FolderButton;
    m_folder->setMaximumWidth(maximumFolderWidth);
    m_choose = new StyledButton(std::make_unique<GhostButtonStyle>(8, 26, true), tr("Choose…"));
    layout->addWidget(m_folder);
    layout->addWidget(m_choose);
    showValue();
    connect(m_url, &SettingBinding::valueChanged, this, &PathControl::showValue);
    connect(m_folder, &QAbstractButton::clicked, this, [this] { m_shell.openFolder(m_url->get<QString>()); });
    connect(m_choose, &QAbstractButton::clicked, this, [this] {
        if (const std::optional<QString> folder = m_shell.chooseFolder(window(), m_url->get<QString>()))
            m_url->set(*folder);
    });
}

void PathControl::showValue()
{
    const QString path = m_url->get<QString>();
    m_folder->setText(displayPath(path, QDir::homePath()));
    m_folder->setAccessibleName(path);
    m_folder->setToolTip(QDir::toNativeSeparators(path));
    m_folder->updateGeometry();
}

QString PathControl::displayPath(const QString &path, const QString &home)
{
    const QString clean = QDir::cleanPath(path);
    const QString cleanHome = QDir::cleanPath(home);
    if (clean == cleanHome)
        return QStringLiteral("~");
    if (!cleanHome.isEmpty() && cleanHome != u"/" && clean.startsWith(cleanHome + u'/'))
        return u'~' + clean.mid(cleanHome.size());
    return clean;
}

} // namespace quillo
