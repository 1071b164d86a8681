// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "render/preview_player.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <array>

namespace lc {

// Runs a preview player on a window's four preview timers (tmrShowText,
// tmrtimeDraw, Anim_tmr, flashplay) and the system clock.
class QtPreviewHost : public QObject, public PreviewHost {
    Q_OBJECT

public:
    // The timers in PreviewHost::TimerId order; they stay the window's.
    QtPreviewHost(std::array<QTimer*, 4> timers, CrossPreview& cross, GifMovie& movie,
                  QObject* parent = nullptr);

    PreviewPlayer& player() { return player_; }

    void startTimer(TimerId id, int intervalMs) override;
    void stopTimer(TimerId id) override;
    qint64 tickCount() const override { return clock_.elapsed(); }
    QDateTime localNow() const override { return QDateTime::currentDateTime(); }

signals:
    // A timer event was handled: what the preview shows may have changed.
    void ticked();

private:
    std::array<QTimer*, 4> timers_;
    QElapsedTimer clock_;
    PreviewPlayer player_;
};

}  // namespace lc
