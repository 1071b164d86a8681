// SPDX-License-Identifier: GPL-3.0-or-later
#include "render/gif_movie.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>

namespace lc {

// Decodes an animation file into a list of frames held in memory and keeps the index of the
// selected one, which forward() wraps round to the first.
QString GifMovie::resolve(const QString& name) {
    const QString lower = name.toLower();
    if (lower.endsWith(QLatin1String(".swf")))
        return QString(lower).replace(QLatin1String(".swf"), QLatin1String(".gif"));
    return name;
}

bool GifMovie::load(const QString& name, const QString& folder) {
    QString file = resolve(name);
    if (!folder.isEmpty() && QFileInfo(file).isRelative())
        file = QDir(folder).filePath(file);
    if (!QFileInfo(file).isFile())
        return false;
    QImageReader reader(file);
    std::vector<QImage> frames;
    // A null image ends the loop, whether at the end of the file or on a decoding error. An
    // existing file that cannot be decoded therefore still loads, with no frames, and returns
    // true.
    while (int(frames.size()) < kMaxFrames) {
        QImage frame = reader.read();
        if (frame.isNull())
            break;
        frames.push_back(std::move(frame));
    }
    frames_ = std::move(frames);
    current_ = 0;
    file_ = file;
    return true;
}

void GifMovie::forward() {
    if (!frames_.empty())
        current_ = (current_ + 1) % totalFrames();
}

void GifMovie::rewind() {
    current_ = 0;
}

QImage GifMovie::currentImage() const {
    return frames_.empty() ? QImage() : frames_[size_t(current_)];
}

}  // namespace lc
