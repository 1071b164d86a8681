// SPDX-License-Identifier: GPL-3.0-or-later
#include "render/gif_writer.h"

#include "settings/file_writes.h"

#include <fcntl.h>
#include <QFile>
#include <QFileInfo>
#include <QUuid>
#ifdef Q_OS_WIN
#include <io.h>
#include <sys/stat.h>
#else
#include <unistd.h>
#endif
#include <gif_lib.h>
#include <unordered_map>
#include <vector>

namespace lc {

// Writes an endlessly looping GIF frame by frame through giflib. The order is open, addFrame for
// each picture, then close; the data goes to a temporary file beside the target, and only close
// puts it in the target's place. The giflib handle held here marks an unfinished file: while it is
// set, the destructor closes it and deletes the temporary file.
struct GifWriter::File {
    GifFileType* gif = nullptr;
};

namespace {

QString gifError(int code) {
    return QString::fromLatin1(GifErrorString(code));
}

// Palette and indices of one frame: exact colours when there are at most 256.
struct Indexed {
    std::vector<GifColorType> colours;
    std::vector<GifByteType> pixels;
};

// Numbers the colours in order of first appearance and returns that exact palette if it suffices.
// At the 257th colour it gives up and maps the whole image again onto a fixed colour cube.
Indexed indexFrame(const QImage& image) {
    Indexed out;
    const int w = image.width(), h = image.height();
    out.pixels.resize(size_t(w) * size_t(h));
    std::unordered_map<QRgb, GifByteType> seen;
    bool exact = true;
    for (int y = 0; y < h && exact; ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            // The top byte is forced to one value so that it cannot make equal colours look
            // different.
            const QRgb c = line[x] | 0xff000000u;
            auto it = seen.find(c);
            if (it == seen.end()) {
                if (seen.size() == 256) {
                    exact = false;
                    break;
                }
                // The map's size before the insertion is the new index, which is also the position
                // the colour takes in out.colours.
                it = seen.emplace(c, GifByteType(seen.size())).first;
                out.colours.push_back({GifByteType(qRed(c)), GifByteType(qGreen(c)), GifByteType(qBlue(c))});
            }
            out.pixels[size_t(y) * size_t(w) + size_t(x)] = it->second;
        }
    }
    if (exact)
        return out;
    // A 6 × 7 × 6 cube: green, the cross's own colour, gets the most levels.
    out.colours.clear();
    // 6 × 7 × 6 gives 252 colours, within the 256 limit. Blue runs fastest, then green, then red,
    // and the index formula below relies on that order.
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 7; ++g)
            for (int b = 0; b < 6; ++b)
                out.colours.push_back({GifByteType(r * 51), GifByteType(g * 255 / 6), GifByteType(b * 51)});
    for (int y = 0; y < h; ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            // Each channel is rounded to its nearest level. (128, 128, 0) gives r = 3, g = 3, b =
            // 0, so the index is (3 × 7 + 3) × 6 = 144, the colour (153, 127, 0).
            const int r = (qRed(line[x]) + 25) / 51, g = (qGreen(line[x]) * 6 + 127) / 255,
                      b = (qBlue(line[x]) + 25) / 51;
            out.pixels[size_t(y) * size_t(w) + size_t(x)] = GifByteType((r * 7 + g) * 6 + b);
        }
    }
    return out;
}

}  // namespace

GifWriter::GifWriter() = default;

GifWriter::~GifWriter() {
    if (file_ && file_->gif) {
        // Never finished: what was written goes.
        int code = 0;
        // The handle is closed before the removal, since Windows does not normally delete an open
        // file.
        EGifCloseFile(file_->gif, &code);
        QFile::remove(temp_);
    }
}

bool GifWriter::open(const QString& path, int width, int height, QString* error) {
    int code = 0;
    QString why;
    const QString target = writeTarget(path, &why);
    if (target.isEmpty()) {
        if (error)
            *error = QStringLiteral("cannot write %1").arg(why);
        return false;
    }
    path_ = target;
    // The same folder keeps the final replacement within one file system, and the random part
    // keeps the temporary names of different writers apart.
    temp_ = QFileInfo(target).absolutePath() + QStringLiteral("/.") + QFileInfo(target).fileName() +
            QStringLiteral(".%1.tmp").arg(QUuid::createUuid().toString(QUuid::Id128).left(8));
    // Created with the usual permissions (giflib's own open makes it private).
#ifdef Q_OS_WIN
    const int fd = _wopen(reinterpret_cast<const wchar_t*>(temp_.utf16()),
                          _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY, _S_IREAD | _S_IWRITE);
#else
    const int fd =
        ::open(QFile::encodeName(temp_).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
#endif
    GifFileType* gif = fd >= 0 ? EGifOpenFileHandle(fd, &code) : nullptr;
    // Without a giflib object nothing else will close the descriptor.
    if (fd >= 0 && !gif) {
#ifdef Q_OS_WIN
        _close(fd);
#else
        ::close(fd);
#endif
    }
    if (!gif) {
        if (error)
            *error = QStringLiteral("cannot write %1: %2")
                         .arg(path, fd < 0 ? qt_error_string(errno) : gifError(code));
        QFile::remove(temp_);
        return false;
    }
    // From here a failure leaves the handle set, so the temporary file is cleaned up by the
    // destructor.
    file_ = std::make_unique<File>();
    file_->gif = gif;
    width_ = width;
    height_ = height;
    EGifSetGifVersion(gif, true);
    // A one-entry global map keeps old readers happy; every frame has its own.
    GifColorType black{0, 0, 0};
    // giflib takes only powers of two as map sizes, and 2 is the smallest used here.
    ColorMapObject* global = GifMakeMapObject(2, nullptr);
    global->Colors[0] = black;
    global->Colors[1] = black;
    const bool ok = EGifPutScreenDesc(gif, width, height, 8, 0, global) == GIF_OK;
    GifFreeMapObject(global);
    // Loop forever.
    static const unsigned char kNetscape[] = "NETSCAPE2.0";
    static const unsigned char kLoop[] = {1, 0, 0};
    // The length 11 leaves out the string's closing zero.
    if (!ok || EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) != GIF_OK ||
        EGifPutExtensionBlock(gif, 11, kNetscape) != GIF_OK ||
        EGifPutExtensionBlock(gif, 3, kLoop) != GIF_OK || EGifPutExtensionTrailer(gif) != GIF_OK) {
        if (error)
            *error = QStringLiteral("cannot write %1: %2").arg(path, gifError(gif->Error));
        return false;
    }
    return true;
}

bool GifWriter::addFrame(const QImage& frame, int delayMs, QString* error) {
    if (!file_ || !file_->gif) {
        if (error)
            *error = QStringLiteral("the GIF file is not open");
        return false;
    }
    GifFileType* gif = file_->gif;
    QImage image = frame.convertToFormat(QImage::Format_RGB32);
    if (image.size() != QSize(width_, height_))
        image = image.scaled(width_, height_, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    const Indexed indexed = indexFrame(image);

    // Delays in hundredths, the rounding carried to the next frame.
    const int totalMs = qMax(0, delayMs) + carryMs_;
    // With 33 ms a frame the delays are 3, 3, 3 and 4 hundredths, the carry going 3, 6, 9, 2.
    const int cs = totalMs / 10;
    carryMs_ = totalMs - cs * 10;
    GraphicsControlBlock gcb{};
    gcb.DisposalMode = DISPOSE_DO_NOT;
    gcb.UserInputFlag = false;
    // The file stores the delay in 16 bits. Time cut off by this limit is not carried over.
    gcb.DelayTime = qMin(cs, 65535);
    gcb.TransparentColor = NO_TRANSPARENT_COLOR;
    GifByteType extension[4];
    EGifGCBToExtension(&gcb, extension);

    // Rounded up to a power of two, as giflib requires: 3 colours take a map of 4, and the 252 of
    // the cube take 256, the spare entries being black.
    int mapSize = 2;
    while (mapSize < int(indexed.colours.size()))
        mapSize *= 2;
    ColorMapObject* map = GifMakeMapObject(mapSize, nullptr);
    for (int i = 0; i < mapSize; ++i)
        map->Colors[i] = i < int(indexed.colours.size()) ? indexed.colours[size_t(i)] : GifColorType{0, 0, 0};
    // The control extension applies to the image that follows it, so it has to be written first.
    bool ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, extension) == GIF_OK &&
              EGifPutImageDesc(gif, 0, 0, width_, height_, false, map) == GIF_OK;
    GifFreeMapObject(map);
    for (int y = 0; ok && y < height_; ++y)
        ok = EGifPutLine(gif, const_cast<GifByteType*>(indexed.pixels.data()) + size_t(y) * size_t(width_),
                         width_) == GIF_OK;
    if (!ok) {
        if (error)
            *error = QStringLiteral("cannot write a GIF frame: %1").arg(gifError(gif->Error));
        return false;
    }
    ++frames_;
    return true;
}

// Returns true when there is nothing open, so a second call does no harm to a finished file.
bool GifWriter::close(QString* error) {
    if (!file_ || !file_->gif)
        return true;
    int code = 0;
    bool ok = EGifCloseFile(file_->gif, &code) == GIF_OK;
    // Cleared whatever the result, so neither the destructor nor another close touches the handle
    // again. Removing the temporary file after a failure is therefore done below.
    file_->gif = nullptr;
    if (!ok && error)
        *error = QStringLiteral("cannot finish the GIF file %1: %2").arg(path_, gifError(code));
    if (ok) {
        // On the disk before it takes the place of the target.
        // (open for writing: Windows flushes no file opened for reading only)
        QFile written(temp_);
        ok = written.open(QIODevice::ReadWrite) && syncToDisk(written.handle());
        // Read before close(), which resets the error string.
        QString why = written.errorString();
        // Closed before the replacement, because Windows does not normally rename an open file.
        written.close();
        ok = ok && replaceFile(temp_, path_, &why);
        if (!ok && error)
            *error = QStringLiteral("cannot write %1: %2").arg(path_, why);
    }
    if (!ok)
        QFile::remove(temp_);
    return ok;
}

}  // namespace lc
