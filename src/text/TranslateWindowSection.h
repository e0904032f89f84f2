// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class QLabel;
class QScrollArea;

namespace quillo {

// One half of the translate window: an upper-cased caption over a rounded text box that scrolls its content
// vertically and takes all the height it can get.
class TranslateWindowSection : public QWidget
{
    Q_OBJECT

public:
    explicit TranslateWindowSection(QWidget *content, QWidget *parent = nullptr);

    void setTitle(const QString &title);
    QString caption() const;
    QScrollArea *scrollArea() const { return m_scroll; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void restyle();

    QLabel *m_caption;
    QWidget *m_box;
    QScrollArea *m_scroll;
};

} // namespace quillo
