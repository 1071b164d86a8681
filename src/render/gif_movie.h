// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QString>
#include <vector>

namespace lc {

// An animation file's frames, one of them selected. The preview steps it
// with its own timers; nothing here plays by itself.
class GifMovie {
public:
    // Frames beyond this are not decoded: a preview never needs more.
    static constexpr int kMaxFrames = 2000;

    // The file a movie name stands for: names ending in ".swf" (any case)
    // are lower-cased with ".swf" replaced by ".gif"; others are unchanged.
    static QString resolve(const QString& name);

    // Loads the resolved file of `name`, relative names inside `folder`
    // (only the name is lower-cased, never the folder). A file that does not
    // exist changes nothing and returns false.
    bool load(const QString& name, const QString& folder = QString());
    void forward();
    void rewind();

    int totalFrames() const { return int(frames_.size()); }
    int currentFrame() const { return current_; }
    const QString& file() const { return file_; }
    // The selected frame; null when nothing is loaded.
    QImage currentImage() const;

private:
    QString file_;
    std::vector<QImage> frames_;
    int current_ = 0;
};

}  // namespace lc
