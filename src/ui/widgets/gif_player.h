// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "render/gif_movie.h"

#include <QString>
#include <QWidget>

namespace lc {

// Shows one frame of an animated image, stretched over the control. The
// caller's timers step it; Play and Stop do nothing. Names of ".swf" movies
// are loaded from the ".gif" file of the same name; relative names are
// looked up in the base folder (the data home).
class TGifPlayer : public QWidget {
    Q_OBJECT

public:
    explicit TGifPlayer(QWidget* parent = nullptr);

    void setBaseFolder(const QString& folder) { base_ = folder; }
    // False, and the movie kept, when the file is not there.
    bool SetMovie(const QString& path);
    // The movie another player has loaded, its frames shared, not read again.
    void showMovieOf(const TGifPlayer& other);
    void Forward();
    void Rewind();
    int GetCurrentFrame() const { return movie_.currentFrame(); }
    int GetTotalFrames() const { return movie_.totalFrames(); }
    const QString& movie() const { return movie_.file(); }
    GifMovie& gifMovie() { return movie_; }
    void Play() {}
    void Stop() {}
    // The frame shown now (null when nothing is loaded).
    QImage currentImage() const { return movie_.currentImage(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString base_;
    GifMovie movie_;
};

}  // namespace lc

using lc::TGifPlayer;
