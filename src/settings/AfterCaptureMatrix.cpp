// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/AfterCaptureMatrix.h"

#include "core/Preferences.h"
#include "settings/SettingBinding.h"
#include "settings/SettingsShell.h"
#include "settings/SettingsText.h"
#include "settings/SubsystemGate.h"
#include "ui/HCheckmarkBox.h"
#include "ui/Theme.h"

#include <QAbstractButton>
#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <optional>

namespace quillo {

namespace {

struct MatrixRow
{
    const char *label;
    const char *screenshot; // CapturePreferences property, null for a dash
    const char *recording;  // RecordingPreferences property, null for a dash
    // The subsystem the step needs beside the capture's own, if any.
    std::optional<SettingsShell::Subsystem> needs = std::nullopt;
};

constexpr MatrixRow matrixRows[] = {
    {QT_TRANSLATE_NOOP("quillo::AfterCaptureMatrix", "Show Quick Access overlay"), "afterShowQuickAccess",
     "recAfterQA"},
    {QT_TRANSLATE_NOOP("quillo::AfterCaptureMatrix", "Copy to clipboard"), "afterCopy", "recAfterCopy"},
    {QT_TRANSLATE_NOOP("quillo::AfterCaptureMatrix", "Save to export location"), "afterSave", "recAfterSave"},
    {QT_TRANSLATE_NOOP("quillo::AfterCaptureMatrix", "Upload to cloud & copy link"), "afterUpload",
     "recAfterUpload", SettingsShell::Subsystem::uploads},
    {QT_TRANSLATE_NOOP("quillo::AfterCaptureMatrix", "Open in Annotate"), "afterAnnotate", nullptr},
    {QT_TRANSLATE_NOOP("quillo::AfterCaptureMatrix", "Pin to the screen"), "afterPin", nullptr},
    {QT_TRANSLATE_NOOP("quillo::AfterCaptureMatrix", "Open Video Editor"), nullptr, "recAfterEditor",
     SettingsShell::Subsystem::videoEditor},
};

// A plain button whose face is the kit's check box; a click writes the negated setting.
class MatrixCheck : public QAbstractButton
{
public:
    MatrixCheck(SettingBinding *binding, QWidget *parent) : QAbstractButton(parent), m_binding(binding)
    {
        binding->setParent(this);
        setCheckable(true);
        setChecked(binding->get<bool>());
        setFixedSize(AfterCaptureMatrix::columnWidth, AfterCaptureMatrix::rowHeight);
        setCursor(Qt::PointingHandCursor);
        m_box = new HCheckmarkBox(isChecked(), this);
        m_box->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_box->move((width() - m_box->width()) / 2, (height() - m_box->height()) / 2);
        connect(binding, &SettingBinding::valueChanged, this, [this] {
            setChecked(m_binding->get<bool>());
            m_box->setOn(isChecked());
        });
    }

protected:
    // A disabled cell draws its box itself, faded: the box widget has no disabled look of its own.
    void paintEvent(QPaintEvent *) override
    {
        if (isEnabled())
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setOpacity(0.4);
        HCheckmarkBox::paint(painter, QRectF(m_box->pos(), QSizeF(18, 18)), isChecked() ? 1.0 : 0.0);
    }
    void changeEvent(QEvent *event) override
    {
        QAbstractButton::changeEvent(event);
        if (event->type() == QEvent::EnabledChange)
            m_box->setVisible(isEnabled());
    }
    void nextCheckState() override { m_binding->set(!m_binding->get<bool>()); }

private:
    SettingBinding *m_binding;
    HCheckmarkBox *m_box;
};

SettingsText *columnTitle(const QString &text, QWidget *parent)
{
    auto *title = new SettingsText(text, Theme::captionStrongFont(), &Theme::textSecondary, parent);
    title->setFixedWidth(AfterCaptureMatrix::columnWidth);
    title->setAlignment(Qt::AlignCenter);
    return title;
}

QHBoxLayout *matrixLine(QWidget *line, int height)
{
    line->setFixedHeight(height);
    auto *layout = new QHBoxLayout(line);
    layout->setContentsMargins(14, 0, 14, 0);
    layout->setSpacing(0);
    return layout;
}

} // namespace

AfterCaptureMatrix::AfterCaptureMatrix(Preferences &prefs, SettingsShell &shell, QWidget *parent)
    : QWidget(parent), m_gate(new SubsystemGate(shell, this))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *header = new QWidget(this);
    QHBoxLayout *headerLine = matrixLine(header, headerHeight);
    auto *action = new SettingsText(tr("Action"), Theme::captionStrongFont(), &Theme::textSecondary, header);
    headerLine->addWidget(action, 1);
    headerLine->addWidget(columnTitle(tr("Screenshot"), header));
    headerLine->addWidget(columnTitle(tr("Recording"), header));
    column->addWidget(header);

    for (const MatrixRow &row : matrixRows) {
        auto *line = new QWidget(this);
        QHBoxLayout *layout = matrixLine(line, rowHeight);
        const QString label = tr(row.label);
        layout->addWidget(new SettingsText(label, Theme::bodyFont(), &Theme::text, line), 1);
        QWidget *shot = makeCell(&prefs.capture(), row.screenshot, tr("%1 after a screenshot").arg(label));
        QWidget *recording =
            makeCell(&prefs.recording(), row.recording, tr("%1 after a recording").arg(label));
        layout->addWidget(shot);
        layout->addWidget(recording);
        if (row.recording)
            m_gate->add(SettingsShell::Subsystem::recording, recording);
        if (row.needs) {
            for (QWidget *cell : {shot, recording}) {
                if (qobject_cast<QAbstractButton *>(cell))
                    m_gate->add(*row.needs, cell);
            }
        }
        column->addWidget(line);
        m_rows << line;
    }
    m_gate->note()->setContentsMargins(14, 6, 14, 6);
    column->addWidget(m_gate->note());
}

int AfterCaptureMatrix::rowCount()
{
    return int(std::size(matrixRows));
}

QAbstractButton *AfterCaptureMatrix::cell(int row, Column column) const
{
    return m_cells.value(row * 2 + (column == Column::recording ? 1 : 0));
}

QWidget *AfterCaptureMatrix::makeCell(QObject *group, const char *property, const QString &accessibleName)
{
    if (!property) {
        m_cells << nullptr;
        auto *dash = new SettingsText(QStringLiteral("–"), Theme::bodyFont(), &Theme::textTertiary);
        dash->setFixedWidth(columnWidth);
        dash->setAlignment(Qt::AlignCenter);
        return dash;
    }
    auto *check = new MatrixCheck(new SettingBinding(*group, property), nullptr);
    check->setAccessibleName(accessibleName);
    m_cells << check;
    return check;
}

void AfterCaptureMatrix::paintEvent(QPaintEvent *)
{
    // Stripes on the second, fourth and sixth rows.
    QPainter painter(this);
    for (int i = 1; i < m_rows.size(); i += 2)
        painter.fillRect(m_rows[i]->geometry(), Theme::fill());
}

} // namespace quillo
