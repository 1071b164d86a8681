#include "ui/widgets/gif_player.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

namespace lc {

TGifPlayer::TGifPlayer(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QString TGifPlayer::resolveMovie(const QString& path) {
    const QString lower = path.toLower();
    if (lower.endsWith(QLatin1String(".swf")))
        return QString(lower).replace(QLatin1String(".swf"), QLatin1String(".gif"));
    return path;
}

void TGifPlayer::SetMovie(const QString& path) {
    const QString file = resolveMovie(path);
    if (!QFileInfo(file).isFile())
        return;
    QImageReader reader(file);
    std::vector<QImage> frames;
    while (static_cast<int>(frames.size()) < kMaxFrames) {
        QImage frame = reader.read();
        if (frame.isNull())
            break;
        frames.push_back(std::move(frame));
    }
    FImg = std::move(frames);
    FTotalFrames = static_cast<int>(FImg.size());
    FCurrentFrame = 0;
    FMovie = file;
    update();
}

void TGifPlayer::Forward() {
    if (FTotalFrames > 0) {
        FCurrentFrame = (FCurrentFrame + 1) % FTotalFrames;
        update();
    }
}

void TGifPlayer::Rewind() {
    if (FTotalFrames > 0) {
        FCurrentFrame = 0;
        update();
    }
}

QImage TGifPlayer::currentImage() const {
    return FTotalFrames > 0 ? FImg[static_cast<size_t>(FCurrentFrame)] : QImage();
}

void TGifPlayer::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (FTotalFrames > 0)
        p.drawImage(rect(), FImg[static_cast<size_t>(FCurrentFrame)]);
    else
        p.fillRect(rect(), Qt::black);
}

}  // namespace lc
