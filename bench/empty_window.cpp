// SPDX-License-Identifier: GPL-3.0-or-later
// The floor a window start is measured against: a Qt program that shows an
// empty main window and ends once it is on screen.
#include <QApplication>
#include <QMainWindow>
#include <QTimer>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.resize(800, 600);
    window.show();
    QTimer::singleShot(0, &app, &QApplication::quit);
    return app.exec();
}
