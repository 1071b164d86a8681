// SPDX-License-Identifier: GPL-3.0-or-later
// Sending is bound by the line: a 44-item program (20 text items of 3 to 10
// screens, animations, date, time) goes to ledcross-sim at 9600 baud over a
// pseudo-terminal, and the time taken is compared with the lower bound the
// protocol allows for the bytes actually written: 200 ms before each port
// opening, ten bits a byte at 9600 baud both ways, 5 ms before each 0xF0.
//
// Usage: bench_transfer PATH/TO/ledcross-sim

#include "bench_support.h"
#include "device/protocol.h"
#include "device/serial_transport.h"
#include "device/transfer.h"
#include "render/bmp_io.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    if (argc < 2) {
        out << "usage: bench_transfer PATH/TO/ledcross-sim\n";
        return 2;
    }
    QProcess sim;
    const QString pty = lc::bench::startSimulator(sim, argv[1]);
    if (pty.isEmpty())
        return 1;

    QTemporaryDir dir;
    QRandomGenerator rng(3);
    lc::ProgramToSend program;
    for (int i = 0; i < 44; ++i) {
        lc::ProgramItem it;
        it.inmodeint = it.outmodeint = 3;
        if (i < 20) {
            const int screens = 3 + i % 8;  // 3 to 10 screens
            QImage img(48 * screens, 16, QImage::Format_RGB32);
            img.fill(Qt::black);
            for (int k = 0; k < 48 * screens * 4; ++k)
                img.setPixel(int(rng.bounded(img.width())), int(rng.bounded(16)), qRgb(255, 0, 0));
            const QString base = dir.filePath(QStringLiteral("T%1.bmp").arg(i));
            lc::writeBmp4(base.chopped(4) + "_LD0.bmp", img);
            it.nameint = 141;
            it.dirstr = base;
        } else if (i < 40) {
            it.nameint = uint8_t(1 + i % 5);
        } else {
            it.nameint = uint8_t(i % 2 ? 138 : 139);
        }
        program.items.push_back(it);
        program.windows.push_back(QByteArray(15, '\0'));
    }
    program.catalogue = {1, 2, 3, 4, 5};
    program.language = "FRANCAIS";
    lc::SendDatabase db;
    db.Number = {"LD010-0006"};
    db.Brightness = QByteArray::fromHex("DC30FF27");
    db.Timeness = QByteArray(112, '0');
    db.TimeStop = "2400";
    db.TimeStart = "2400";

    lc::SystemClock clock;
    lc::SerialTransport serial(pty, clock);
    lc::bench::CountingTransport counting(serial);
    lc::Protocol protocol(counting, clock);
    lc::transfer::ProgramSender sender(protocol);
    QElapsedTimer t;
    t.start();
    const bool ok = sender.SendRecord(lc::SendKind::Program, db, &program, "00000-0000");
    const double took = t.elapsed() / 1000.0;
    const double bound = counting.opens * 0.200 + (counting.written + counting.readBytes) * 10.0 / 9600.0 +
                         counting.paced * 0.005;
    out << "accepted: " << (ok ? "yes" : "no") << "\n"
        << "port openings: " << counting.opens << ", bytes written: " << counting.written
        << ", bytes answered: " << counting.readBytes << ", 0xF0 pauses: " << counting.paced << "\n"
        << "lower bound: " << bound << " s, took: " << took << " s, ratio: " << took / bound << "\n";
    sim.terminate();
    sim.waitForFinished(5000);
    return ok ? 0 : 1;
}
