// ledcrossctl: the ledcross core from the command line.

#include "settings/data_home.h"
#include "settings/ini_file.h"

#include <QCoreApplication>
#include <QTextStream>

namespace {

QTextStream& out() {
    static QTextStream s(stdout);
    return s;
}
QTextStream& err() {
    static QTextStream s(stderr);
    return s;
}

int usage(int code) {
    (code == 0 ? out() : err())
        << "Usage: ledcrossctl [--home DIR] COMMAND [ARGS]\n"
           "\n"
           "Commands:\n"
           "  settings get SECTION KEY [DEFAULT]   print a value of davavazo.ini\n"
           "  settings set SECTION KEY VALUE       write a value of davavazo.ini\n"
           "  help                                 this text\n"
           "\n"
           "The data home is --home DIR, else LEDCROSS_HOME, else the per-user data folder.\n";
    return code;
}

int settingsCommand(const lc::DataHome& home, const QStringList& args) {
    if (args.size() >= 3 && args[0] == QLatin1String("get")) {
        const lc::IniFile ini(home.settingsPath());
        out() << ini.readString(args[1], args[2], args.value(3)) << '\n';
        return 0;
    }
    if (args.size() == 4 && args[0] == QLatin1String("set")) {
        lc::IniFile ini(home.settingsPath());
        if (!ini.writeString(args[1], args[2], args[3])) {
            err() << "ledcrossctl: cannot write " << home.settingsPath() << '\n';
            return 1;
        }
        return 0;
    }
    return usage(2);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("ledcross"));
    QCoreApplication::setApplicationName(QStringLiteral("ledcross"));
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty() || args.contains(QLatin1String("--help")) || args.contains(QLatin1String("-h")) ||
        args.first() == QLatin1String("help"))
        return usage(args.isEmpty() ? 2 : 0);

    const QString homeOption = lc::DataHome::homeOption(args);
    if (args.contains(QLatin1String("--home")) && homeOption.isEmpty()) {
        err() << "ledcrossctl: --home needs a folder\n";
        return 2;
    }
    args = lc::DataHome::withoutHomeOption(args);
    QString error;
    const QStringList homeArgs =
        homeOption.isEmpty() ? QStringList() : QStringList{QStringLiteral("--home"), homeOption};
    const lc::DataHome home = lc::DataHome::forProcess(homeArgs, &error);
    if (!error.isEmpty())
        err() << "ledcrossctl: " << error << '\n';

    const QString command = args.takeFirst();
    if (command == QLatin1String("settings"))
        return settingsCommand(home, args);
    err() << "ledcrossctl: unknown command " << command << '\n';
    return usage(2);
}
