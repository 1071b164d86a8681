// SPDX-License-Identifier: GPL-3.0-or-later
// ledcross-sim: one or more virtual crosses behind one transmitter, on a
// pseudo-terminal it opens itself (its path is the first line printed) or on
// a serial device. Serves until stopped.

#include "sim/virtual_cross_store.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QTextStream>

#include <csignal>
#include <deque>
#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>
#endif

namespace {

// Runs the virtual crosses as a program that answers on a terminal line. main checks the arguments
// and sets up the cross, then serve loops: it waits for input, feeds it to the cross, sends the
// answers whose time has come and dumps the state after a change. Answers wait in a queue with the
// time they are due. A signal only raises a flag that the loop tests, so the last dump and the
// closing of the port still take place. Where there is no Unix terminal, serve reports that and
// fails.
volatile std::sig_atomic_t stopRequested = 0;
[[maybe_unused]] void onSignal(int) {
    stopRequested = 1;
}  // Unix only

// Buffered for the whole run, so text that someone waits for, such as the port's path, needs an
// explicit flush.
QTextStream& out() {
    static QTextStream s(stdout);
    return s;
}
QTextStream& err() {
    static QTextStream s(stderr);
    return s;
}

// Returns the code it was given, so callers can end with it: help asked for goes to stdout with 0,
// help after a bad argument to stderr with 2.
int usage(int code) {
    (code ? err() : out())
        << "Usage: ledcross-sim [--serial S]... [--device PATH] [--faults LIST] [--dump DIR] [--baud 9600]\n"
           "  --serial S     a cross to play (repeatable; default LD010-0006)\n"
           "  --device PATH  serve on this serial device instead of a new pseudo-terminal\n"
           "  --faults LIST  misbehave: never, wrong, attempt:K, late:MS, noise, twelve, each optionally\n"
           "                 @serial=S, @code=HEX, @item=N or @body=N (joined by +); comma-separated\n"
           "  --dump DIR     write state.json and each received picture as PNG whenever they change\n"
           "  --baud B       answer as a real line of B baud would, and report the wire time received\n"
           "Without --device the pseudo-terminal's path is printed as the first line.\n";
    return code;
}

// Each dump rewrites only the pictures that changed since the one before.
[[maybe_unused]] void dump(const lc::VirtualCross& cross, const QString& dir, qint64 wireMs) {  // Unix only
    // Lives on between calls and describes one folder, so the calls must all name the same dir.
    static lc::WrittenCrosses written;
    if (!lc::dumpVirtualCross(cross, dir, wireMs, &written))
        QTextStream(stderr) << "ledcross-sim: the state could not be written in " << dir << Qt::endl;
}

#ifdef Q_OS_UNIX
// Raw mode keeps the terminal layer from echoing, translating or acting on bytes of the binary
// protocol. A baud other than 9600 leaves the speed the device already has.
void makeRaw(int fd, int baud) {
    termios t{};
    if (tcgetattr(fd, &t) != 0)
        return;
    cfmakeraw(&t);
    if (baud == 9600) {
        cfsetispeed(&t, B9600);
        cfsetospeed(&t, B9600);
    }
    tcsetattr(fd, TCSANOW, &t);
}

// Answers on a new pseudo-terminal, or on the serial device named, until stopped.
int serve(lc::VirtualCross& cross, const QString& device, int baud, const QString& dumpDir) {
    int fd = -1;
    int keepSlave = -1;
    if (device.isEmpty()) {
        // O_NOCTTY keeps the terminal from becoming this process's controlling one. The other side
        // can be opened only after grantpt and unlockpt.
        fd = posix_openpt(O_RDWR | O_NOCTTY);
        if (fd < 0 || grantpt(fd) != 0 || unlockpt(fd) != 0) {
            err() << "ledcross-sim: cannot open a pseudo-terminal\n";
            return 1;
        }
        const char* name = ptsname(fd);
        // Holding the other side open keeps reads working between the
        // program's exchanges (each opens and closes the port).
        keepSlave = open(name, O_RDWR | O_NOCTTY);
        // Done before the path is printed, so a program that waits for the path finds the terminal
        // already raw.
        makeRaw(keepSlave, 9600);
        makeRaw(fd, 9600);
        out() << name << '\n' << Qt::flush;
    } else {
        fd = open(device.toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
        if (fd < 0) {
            err() << "ledcross-sim: cannot open " << device << '\n';
            return 1;
        }
        // Without a baud the device is still set to 9600, but the answers are then not timed.
        makeRaw(fd, baud ? baud : 9600);
        out() << device << '\n' << Qt::flush;
    }
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);

    QElapsedTimer clock;
    clock.start();
    struct Pending {
        qint64 at;
        QByteArray bytes;
    };
    std::deque<Pending> pending;
    qint64 lineFreeAt = 0;
    qint64 wireMs10 = 0;  // wire time of what was received, in tenths of ms
    auto wire = [&](qsizetype n) { return baud > 0 ? (qint64(n) * 10 * 1000 + baud - 1) / baud : 0; };
    // Gives the folder its files before the first byte arrives.
    if (!dumpDir.isEmpty())
        dump(cross, dumpDir, 0);

    char buf[4096];
    while (!stopRequested) {
        // The longest wait, so a stop request that comes just before poll is seen within 200 ms.
        // An answer due in 30 ms shortens it to 30, an overdue one to 0.
        int timeout = 200;
        if (!pending.empty())
            timeout = int(qBound(qint64(0), pending.front().at - clock.elapsed(), qint64(200)));
        pollfd p{fd, POLLIN, 0};
        const int ready = poll(&p, 1, timeout);
        const qint64 now = clock.elapsed();
        // A signal makes poll return -1; the read is then skipped and the loop's condition sees
        // the flag.
        if (ready > 0 && (p.revents & POLLIN)) {
            const ssize_t n = read(fd, buf, sizeof buf);
            if (n > 0) {
                const QByteArray bytes(buf, int(n));
                lineFreeAt = qMax(lineFreeAt, now) + wire(n);
                // Counted in tenths to lose less by rounding: 12 bytes at 9600 baud add 125, where
                // wire gives a full 13 ms.
                if (baud > 0)
                    wireMs10 += qint64(n) * 10 * 10000 / baud;
                // At 9600 baud, 12 bytes read at 100 on a free line end at 113, and a 12-byte
                // answer without delay is due at 126.
                for (const lc::VirtualCross::Reply& r : cross.feed(bytes))
                    pending.push_back(
                        {(baud > 0 ? lineFreeAt : now) + r.delayMs + wire(r.bytes.size()), r.bytes});
            }
        }
        // Only the front is tested, so answers leave in the order they were queued, and a late one
        // holds back those behind it.
        while (!pending.empty() && pending.front().at <= clock.elapsed()) {
            const QByteArray& b = pending.front().bytes;
            if (write(fd, b.constData(), size_t(b.size())) < 0)
                err() << "ledcross-sim: cannot answer\n";
            pending.pop_front();
        }
        // takeChanged also clears the mark, so several changes from one read lead to a single
        // dump.
        if (!dumpDir.isEmpty() && cross.takeChanged())
            dump(cross, dumpDir, wireMs10 / 10);
    }
    if (baud > 0)
        err() << "ledcross-sim: received " << cross.bytesReceived() << " bytes, " << (wireMs10 / 10)
              << " ms on a " << baud << "-baud line\n";
    // Written without asking for changes, as the wire time may have grown since the last dump.
    if (!dumpDir.isEmpty())
        dump(cross, dumpDir, wireMs10 / 10);
    if (keepSlave >= 0)
        close(keepSlave);
    close(fd);
    return 0;
}
#else
// Has the same parameters as the Unix one, so main calls it without a condition.
int serve(lc::VirtualCross&, const QString&, int, const QString&) {
    err() << "ledcross-sim: serving a serial line needs pseudo-terminals, which this system lacks; "
             "use the port \"virtual\" of ledcross and ledcrossctl instead\n";
    return 1;
}
#endif

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    QList<QByteArray> serials;
    QString device, faultText, dumpDir;
    int baud = 0;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        // Steps i past the value so that the loop does not take it for an option. At the end of
        // the list it returns false, and the option falls through to the bad-argument branch: a
        // lone --serial is refused.
        auto value = [&](QString* v) {
            if (i + 1 >= args.size())
                return false;
            *v = args[++i];
            return true;
        };
        QString v;
        if (a == QLatin1String("--help") || a == QLatin1String("-h"))
            return usage(0);
        if (a == QLatin1String("--version")) {
            out() << "ledcross-sim " << LEDCROSS_VERSION << '\n';
            return 0;
        }
        if (a == QLatin1String("--serial") && value(&v))
            serials << v.toLatin1();
        else if (a == QLatin1String("--device") && value(&v))
            device = v;
        else if (a == QLatin1String("--faults") && value(&v))
            faultText = v;
        else if (a == QLatin1String("--dump") && value(&v))
            dumpDir = v;
        else if (a == QLatin1String("--baud") && value(&v))
            baud = v.toInt();
        else {
            err() << "ledcross-sim: bad argument " << a << '\n';
            return usage(2);
        }
    }
    if (serials.isEmpty())
        serials << "LD010-0006";
    // toLatin1 gave one byte for each character, so size counts characters here.
    for (const QByteArray& s : serials)
        if (s.size() != 10) {
            err() << "ledcross-sim: a serial has 10 characters: " << s << '\n';
            return 2;
        }
    std::vector<lc::Fault> faults;
    QString error;
    if (!lc::parseFaults(faultText, &faults, &error)) {
        err() << "ledcross-sim: " << error << '\n';
        return 2;
    }
    lc::VirtualCross cross(serials);
    cross.setFaults(faults);
    return serve(cross, device, baud, dumpDir);
}
