// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/splash_window.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

namespace lc {

// Paints the start-up picture and holds its caller in showFor while it is displayed. The 60 ms
// timer advances frame_ and asks for a repaint, and paintEvent works out the LEDs from that
// counter alone.
SplashWindow::SplashWindow(const QString& title, QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), title_(title) {
    setFixedSize(618, 206);
    animation_.setInterval(60);
    connect(&animation_, &QTimer::timeout, this, [this] {
        ++frame_;
        update();
    });
    if (QScreen* s = QGuiApplication::primaryScreen())
        move(s->geometry().center() - rect().center());
}

void SplashWindow::showFor(int ms) {
    show();
    raise();
    animation_.start();
    QElapsedTimer clock;
    clock.start();
    // The nested loop lets timer and paint events run while the caller waits; the single shot ends
    // it.
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    animation_.stop();
    hide();
}

void SplashWindow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    // A 48 × 48 cross of LEDs, lit from the centre outward in waves.
    const int pitch = 4;
    const QPoint origin(40, (height() - 48 * pitch) / 2);
    for (int r = 0; r < 48; ++r) {
        for (int c = 0; c < 48; ++c) {
            // Keeps the middle third of rows or columns, leaving the four corners empty.
            if (!((r >= 16 && r < 32) || (c >= 16 && c < 32)))
                continue;
            // Ring number from the centre: 0 for rows 23 and 24, 23 at the edge.
            const int dist = qMax(qAbs(r * 2 - 47), qAbs(c * 2 - 47)) / 2;
            // Bands six rings wide alternate. At frame 0 rings 0–5 are lit; at frame 6 rings 6–11
            // are. Adding 48 keeps the sum positive, and since the pattern repeats every 12
            // frames, the wrap at 48 does not show.
            const bool lit = ((dist + 48 - frame_ % 48) / 6) % 2 == 0;
            p.fillRect(origin.x() + c * pitch, origin.y() + r * pitch, 3, 3,
                       lit ? QColor(0, 255, 0) : QColor(0, 60, 0));
        }
    }
    p.setPen(QColor(0, 220, 0));
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPixelSize(40);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRect(260, 40, 340, 70), Qt::AlignLeft | Qt::AlignVCenter, title_);
    f.setPixelSize(16);
    f.setBold(false);
    p.setFont(f);
    p.setPen(QColor(180, 255, 180));
    p.drawText(QRect(260, 110, 340, 40), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("LED pharmacy cross editor and controller"));
}

}  // namespace lc
