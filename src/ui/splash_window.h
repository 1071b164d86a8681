// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QTimer>
#include <QWidget>

namespace lc {

// The start-up picture: a borderless 618 × 206 window with a small animated
// LED cross and the product name, shown while the program starts.
class SplashWindow : public QWidget {
    Q_OBJECT

public:
    static constexpr int kDurationMs = 3500;

    explicit SplashWindow(const QString& title, QWidget* parent = nullptr);

    // Shows the window, keeps processing events for `ms` milliseconds, hides it.
    void showFor(int ms);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString title_;
    QTimer animation_;
    int frame_ = 0;
};

}  // namespace lc
