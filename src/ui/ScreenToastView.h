// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;

namespace quillo {

class StyledButton;

// The content of the on-screen toast: symbol, title, optional detail (two lines at most within
// 320 points) and an optional action button, on rounded glass with a 16-point margin for the shadow.
class ScreenToastView : public QWidget
{
    Q_OBJECT
public:
    ScreenToastView(const QString &title, const std::optional<QString> &detail, const QString &symbol,
                    const std::optional<QString> &actionTitle, QWidget *parent = nullptr);

    StyledButton *actionButton() const { return m_actionButton; }
    QLabel *detailLabel() const { return m_detail; }
    // Replaces the detail of a toast made with one (work that reports its progress).
    void setDetail(const QString &detail);

    // The detail as shown: at most `lines` lines within the width, the last one cut short with an
    // ellipsis when the text goes on. One layout pass over the lines shown, however long the text.
    static QString clippedDetail(const QString &text, const QFont &font, int width, int lines = 2);

signals:
    void actionTriggered();

protected:
    void changeEvent(QEvent *event) override;

private:
    void applyColors();

    QLabel *m_title = nullptr;
    StyledButton *m_actionButton = nullptr;
    QLabel *m_detail = nullptr;
};

} // namespace quillo
