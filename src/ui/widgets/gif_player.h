#pragma once

#include <QImage>
#include <QString>
#include <QWidget>
#include <vector>

namespace lc {

// Shows one frame of an animated image, stretched over the control. The
// caller's timers step it; Play and Stop do nothing. Names of ".swf" movies
// are loaded from the ".gif" file of the same name.
class TGifPlayer : public QWidget {
    Q_OBJECT

public:
    // Frames beyond this are not decoded: a preview never needs more.
    static constexpr int kMaxFrames = 2000;

    explicit TGifPlayer(QWidget* parent = nullptr);

    // The file SetMovie loads for a path: lower-cased with ".swf" replaced by
    // ".gif" when it ends with ".swf" in any case, else unchanged.
    static QString resolveMovie(const QString& path);

    void SetMovie(const QString& path);
    void Forward();
    void Rewind();
    int GetCurrentFrame() const { return FCurrentFrame; }
    int GetTotalFrames() const { return FTotalFrames; }
    const QString& movie() const { return FMovie; }
    void Play() {}
    void Stop() {}
    // The frame shown now (null when nothing is loaded).
    QImage currentImage() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString FMovie;
    std::vector<QImage> FImg;
    int FTotalFrames = 0;
    int FCurrentFrame = 0;
};

}  // namespace lc

using lc::TGifPlayer;
