// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class QMovie;

namespace quillo {

// An animated GIF on the stage: played in a loop, scaled to fit with its proportions kept (also above its own
// size), over the checker pattern so that its transparent pixels show. A file that cannot be read shows the
// pattern alone.
class GifStage : public QWidget
{
    Q_OBJECT

public:
    explicit GifStage(const QString &path, QWidget *parent = nullptr);

    QMovie *movie() const { return m_movie; }
    // Where the current frame is drawn.
    QRect pictureRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QMovie *m_movie;
};

} // namespace quillo
