// SPDX-License-Identifier: GPL-3.0-or-later
// An upload is bound by the line: a 60 KB firmware image goes to
// ledcross-sim at 9600 baud over a pseudo-terminal, and the time taken is
// compared with the lower bound the protocol allows for the bytes that
// crossed the line: 200 ms before each port opening, ten bits a byte at
// 9600 baud both ways, and the fixed pauses after the firmware (5 s) and
// after the animations (7 s).
//
// Usage: bench_upgrade PATH/TO/ledcross-sim

#include "bench_support.h"
#include "device/serial_transport.h"
#include "device/upgrade.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QTextStream>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    if (argc < 2) {
        out << "usage: bench_upgrade PATH/TO/ledcross-sim\n";
        return 2;
    }
    QProcess sim;
    const QString pty = lc::bench::startSimulator(sim, argv[1]);
    if (pty.isEmpty())
        return 1;

    QByteArray image(60 * 1024, '\0');
    QRandomGenerator rng(5);
    for (char& b : image)
        b = char(rng.bounded(256));
    image.replace(4, 4, QByteArray::fromHex("16010105"));
    lc::upgrade::CrossUpload row;
    row.serial = "LD010-0006";
    row.currentLabel = "5.0.53 150101";
    row.newLabel = "5.0.53 160101";
    row.firmware = image;

    lc::SystemClock clock;
    lc::SerialTransport serial(pty, clock);
    lc::bench::CountingTransport counting(serial);
    lc::Protocol protocol(counting, clock);
    QElapsedTimer t;
    t.start();
    const lc::upgrade::LoadResult result = lc::upgrade::load(protocol, nullptr, {row}, 0, {});
    const double took = t.elapsed() / 1000.0;
    const lc::Timing timing;
    const double bound = counting.opens * 0.200 + (counting.written + counting.readBytes) * 10.0 / 9600.0 +
                         (timing.afterFirmwareMs + timing.afterAnimationsMs) / 1000.0;
    const bool ok = result.ending == lc::upgrade::Ending::Complete;
    out << "upgraded: " << (ok ? "yes" : "no") << "\n"
        << "port openings: " << counting.opens << ", bytes written: " << counting.written
        << ", bytes answered: " << counting.readBytes << "\n"
        << "lower bound: " << bound << " s, took: " << took << " s, ratio: " << took / bound << "\n";
    sim.terminate();
    sim.waitForFinished(5000);
    return ok ? 0 : 1;
}
