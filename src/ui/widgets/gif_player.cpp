// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/gif_player.h"

#include <QPainter>

namespace lc {

TGifPlayer::TGifPlayer(QWidget* parent) : QWidget(parent) {
    // Qt then no longer clears the background, so paintEvent() must cover the whole control: with
    // the stretched frame, or with black when there is none.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

bool TGifPlayer::SetMovie(const QString& path) {
    if (!movie_.load(path, base_))
        return false;
    update();
    return true;
}

void TGifPlayer::showMovieOf(const TGifPlayer& other) {
    // Copies the current position too, after which each player steps its own movie.
    movie_ = other.movie_;
    update();
}

void TGifPlayer::Forward() {
    movie_.forward();
    update();
}

void TGifPlayer::Rewind() {
    movie_.rewind();
    update();
}

void TGifPlayer::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QImage frame = movie_.currentImage();
    if (!frame.isNull())
        p.drawImage(rect(), frame);
    else
        p.fillRect(rect(), Qt::black);
}

}  // namespace lc
