// SPDX-License-Identifier: GPL-3.0-or-later
// Wake-ups of an idle window, measured (not a benchmark of Google's): the
// main window on a demo home with a program open and its text item's
// preview playing, left alone for a few seconds while shown, minimised and
// under a modal dialog. A wake-up is a timer event the process handles.
// Usage: idle_wakeups [SECONDS_PER_STATE]

#include "demo_window.h"
#include "ui/main_window.h"
#include "ui_tpform.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

namespace {

class TimerEvents : public QObject {
public:
    qint64 count = 0;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Timer)
            ++count;
        return QObject::eventFilter(watched, event);
    }
};

// Timer events a second while `ms` pass with the event loop running.
double perSecond(TimerEvents& events, int ms) {
    QElapsedTimer clock;
    clock.start();
    const qint64 before = events.count;
    while (clock.elapsed() < ms)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return double(events.count - before) * 1000.0 / double(clock.elapsed());
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int ms = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() * 1000 : 5000;
    const lc::bench::DemoWindow demo;  // a program begun: its text item's preview scrolls
    lc::Ttpform* main = demo.main();
    main->form()->Memo2->setPlainText(QStringLiteral("Pharmacie de garde"));
    TimerEvents events;
    app.installEventFilter(&events);
    QTextStream out(stdout);
    out << "wake-ups a second, program open, window shown: " << perSecond(events, ms) << '\n';
    main->setWindowState(Qt::WindowMinimized);
    out << "window minimised: " << perSecond(events, ms) << '\n';
    main->setWindowState(Qt::WindowNoState);
    QDialog modal(main);
    modal.setModal(true);
    QTimer::singleShot(0, &modal, [&] {
        out << "under a modal dialog: " << perSecond(events, ms) << '\n';
        modal.reject();
    });
    modal.exec();
    out << "shown again: " << perSecond(events, ms) << '\n';
    return 0;
}
