// ledcross-sim: a virtual cross and transmitter on a serial device or a
// pseudo-terminal.

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    QTextStream out(stdout);
    out << "Usage: ledcross-sim [--serial S]... [--device PATH] [--faults LIST] [--dump DIR] [--baud 9600]\n"
           "Plays one or more crosses behind one transmitter.\n";
    if (args.contains(QLatin1String("--help")) || args.contains(QLatin1String("-h")))
        return 0;
    QTextStream(stderr) << "ledcross-sim: the virtual cross is not available in this build yet\n";
    return 2;
}
