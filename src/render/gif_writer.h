// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QString>
#include <memory>

namespace lc {

// Writes an animated GIF frame by frame (looping forever). Each frame keeps
// its colours exactly when it has at most 256 of them, else it is mapped to
// a colour cube. Delays are in milliseconds; GIF stores hundredths, so the
// writer carries the rounding from frame to frame to keep the total right.
class GifWriter {
public:
    GifWriter();
    ~GifWriter();
    GifWriter(const GifWriter&) = delete;
    GifWriter& operator=(const GifWriter&) = delete;

    // The GIF is written to a temporary file beside `path`; close() puts it
    // in place only when every byte was written, so a full disk or a stop
    // half-way never leaves a part of a GIF (nor replaces an older one).
    bool open(const QString& path, int width, int height, QString* error);
    // Frames of another size are scaled to the screen size.
    bool addFrame(const QImage& frame, int delayMs, QString* error);
    bool close(QString* error);
    int frameCount() const { return frames_; }

private:
    struct File;
    std::unique_ptr<File> file_;
    QString path_, temp_;
    int width_ = 0, height_ = 0;
    int frames_ = 0;
    int carryMs_ = 0;
};

}  // namespace lc
