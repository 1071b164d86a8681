// SPDX-License-Identifier: GPL-3.0-or-later
// ledcrossctl: the ledcross core from the command line.

#include "cli/cli_support.h"
#include "cli/session.h"
#include "i18n/languages.h"
#include "i18n/messages.h"
#include "settings/ini_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QMap>
#include <memory>

#ifdef Q_OS_WIN
#include <windows.h>
#include <shellapi.h>
#endif

namespace lc::cli {

namespace {

struct Entry {
    const char* name;
    Command run;
    const char* help;
    // The options the command takes, beside --json and the global ones;
    // any other is refused by its name.
    QStringList options;
};

const Entry kCommands[] = {
    // Drawing commands (run 0) are the drawing module's.
    {"render", nullptr,
     "render --style STYLE [--size 8|9|12|16|17] [--bold] [--italic] [--underline] [--outline] [--non-ld]\n"
     "         -o OUT.bmp TEXT          render one text item for one cross style (-o -: to standard output)",
     {"--style", "--size", "--bold", "--italic", "--underline", "--outline", "--non-ld", "-o"}},
    {"render2", nullptr, "render2 --style STYLE -o OUT.bmp LINE1 [LINE2]   render a two-line item", {"--style", "-o"}},
    {"program", programCommand,
     "program show FILE.db              print a program file as JSON\n"
     "  program build IN.json -o OUT.db [--on-duty]   make a program file from JSON",
     {"-o", "--on-duty"}},
    {"preview", nullptr,
     "preview PROGRAM.db [--item N] [--seconds S] -o OUT.gif   play item N, or the whole program, on the\n"
     "         simulated cross and write it as an animated GIF (S: 1 to 120, default 10; -o -: to standard output)",
     {"--item", "--seconds", "-o"}},
    {"set-time", setTimeCommand, "set-time --to SERIAL[,SERIAL…]   set the crosses' clock to this computer's time",
     {"--to"}},
    {"outline", outlineCommand, "outline --to SERIAL 0|1          outline setting (0 BB1, 1 BB2)", {"--to"}},
    {"temp-offset", tempOffsetCommand, "temp-offset --to SERIAL N        temperature offset, -10 to 10", {"--to"}},
    {"hard-style", hardStyleCommand, "hard-style --to SERIAL dm13|595  hardware style", {"--to"}},
    {"version", versionCommand, "version --to SERIAL[,SERIAL…]    firmware version of the crosses", {"--to"}},
    {"send", sendCommand,
     "send --to SERIAL[,SERIAL…] [--sync] [--on-duty] PROGRAM.db   send a program file to crosses",
     {"--to", "--sync", "--on-duty"}},
    {"brightness", brightnessCommand,
     "brightness --to SERIALS [--on-duty] auto|low|normal|strong   set and send the brightness", {"--to", "--on-duty"}},
    {"hours", hoursCommand, "hours --to SERIALS               send the weekly opening hours of the settings", {"--to"}},
    {"upgrade", upgradeCommand,
     "upgrade --to SERIAL[,SERIAL…] [--allow-unsigned] PACKAGE.cross   load a package's firmware and animations\n"
     "         into crosses (progress on stderr; exit 0 done, 1 a cross failed or the package is bad or refused).\n"
     "         A package with program files (app/) must be signed by a trusted key (/etc/ledcross/keys when\n"
     "         installed, else keys/ beside the program, or keys/ of the home); --allow-unsigned accepts one that\n"
     "         is unsigned or signed by an unknown key",
     {"--to", "--allow-unsigned"}},
    {"package", packageCommand,
     "package check PACKAGE.cross       what a package would install, per cross style, and who signed it (JSON)\n"
     "  package make -o OUT.cross [--firmware STYLE=FILE.bin]... [--animation N=DIR]... [--app DIR] [--will-update]\n"
     "               [--sign NAME.secret]\n"
     "  package keygen -o NAME           a signing key pair: NAME.secret (mode 0600) and NAME.pub (copy it into a\n"
     "                                   keys/ folder to trust it)",
     {"-o", "--firmware", "--animation", "--app", "--will-update", "--sign"}},
    {"history", historyCommand,
     "history list | history show ID   the history of sends as JSON (newest first), or one send in full\n"
     "  history resend ID [--to SERIAL[,SERIAL…]] [--sync]   put a recorded send's settings and program back\n"
     "         and send it again (recorded anew; synchronised as recorded, or with --sync)",
     {"--to", "--sync"}},
    {"rota", rotaCommand,
     "rota show [CALENDAR.ics]          the next three on-duty periods of the rota (an iCalendar file; default\n"
     "         [rota] calendar of the settings) from now, as the on-duty days dialog would hold them\n"
     "  rota sync [CALENDAR.ics] [--to SERIAL[,SERIAL…]] [--program ONDUTY.db]   put them into the on-duty days\n"
     "         and send the on-duty program with them to the crosses whose last on-duty send did not carry\n"
     "         them (the others get nothing); defaults from [rota] calendar, crosses and program. Exit 0\n"
     "         when every cross holds the rota's next periods",
     {"--to", "--program"}},
    {"devices", devicesCommand,
     "devices list | devices add SERIAL | devices remove SERIAL   the crosses of the device list (JSON)\n"
     "  devices status   per cross: its last send and how it ended there, the last clock set, the\n"
     "         last firmware version read (JSON)",
     {}},
    {"ports", portsCommand,
     "ports                             the serial ports of this computer, with what the system knows of each\n"
     "         (USB maker and product ids, maker, product, serial number, driver); the transmitter's are marked",
     {}},
    {"settings", settingsCommand,
     "settings get SECTION KEY [DEFAULT] | settings set SECTION KEY VALUE   read or write davavazo.ini\n"
     "         (get of a key that is not there, without DEFAULT: exit 1)",
     {}},
};

// An option the command does not take, named; empty when every one is known.
// Past "--" everything is an argument; "-" and negative numbers are too.
QString unknownOption(const QStringList& args, const QStringList& known) {
    for (const QString& a : args) {
        if (a == QLatin1String("--"))
            break;
        if (!a.startsWith(u'-') || a.size() == 1 || a[1].isDigit())
            continue;
        const QString name = a.section(u'=', 0, 0);
        if (!known.contains(name))
            return name;
    }
    return {};
}

constexpr const char* kUsageLine = "Usage: ledcrossctl [--home DIR] [--port NAME] [--json] COMMAND [ARGS]\n";

int usage(int code) {
    QTextStream& s = code == 0 ? out() : err();
    s << kUsageLine << "\nCommands:\n";
    for (const Entry& e : kCommands)
        s << "  " << e.help << '\n';
    s << "\nGlobal options, before or after the command: --json (data and results as JSON on standard output;\n"
         "failures still on standard error), --home DIR (the data home; else LEDCROSS_HOME, else\n"
         "the per-user data folder),\n"
         "--port NAME (a system port, a device or pseudo-terminal path, or virtual; default: the\n"
         "settings' port, found automatically when it is the USB transmitter).\n"
         "Outputs (-o) go into folders that exist; no command makes one.\n"
         "Exit status: 0 success, 1 an operation failed (its input, output, home or port included),\n"
         "2 the command line is wrong (the command's usage is said with it).\n";
    return code;
}

// The short form of a usage error: what is wrong, then where to look.
int unknownCommand(const QString& command) {
    usageError(QStringLiteral("unknown command \"%1\"").arg(command));
    err() << kUsageLine << "(ledcrossctl help lists the commands)\n";
    return kBadUsage;
}

constexpr const char* kHelpHelp = "help [COMMAND]                    the commands, or one command's usage";

// help, or help COMMAND: that command's usage.
int help(const QStringList& args) {
    if (args.isEmpty())
        return usage(kOk);
    if (args[0] == QLatin1String("help") || args[0] == QLatin1String("--help") || args[0] == QLatin1String("-h")) {
        out() << "Usage: ledcrossctl " << kHelpHelp << '\n';
        return kOk;
    }
    for (const Entry& e : kCommands)
        if (args[0] == QLatin1String(e.name)) {
            out() << "Usage: ledcrossctl [--home DIR] [--port NAME] [--json] " << e.help << '\n';
            return kOk;
        }
    return unknownCommand(args[0]);
}

// Commands that only read the home: they make, seed and complete nothing
// in it (a home not yet made reads as a fresh one would).
bool onlyReads(const QString& command, const QString& subcommand) {
    static const QMap<QString, QStringList> reading{
        {QStringLiteral("ports"), {QString()}},
        {QStringLiteral("rota"), {QStringLiteral("show")}},
        {QStringLiteral("history"), {QStringLiteral("list"), QStringLiteral("show")}},
        {QStringLiteral("devices"), {QStringLiteral("list"), QStringLiteral("status")}},
        {QStringLiteral("settings"), {QStringLiteral("get")}},
        {QStringLiteral("program"), {QStringLiteral("show")}},
        {QStringLiteral("package"), {QStringLiteral("check")}},
    };
    const auto it = reading.constFind(command);
    return it != reading.constEnd() && (it->contains(subcommand) || it->contains(QString()));
}

// Commands that draw texts or pictures need fonts, hence QtGui (offscreen
// when there is no display). The others start as a bare QCoreApplication:
// no GUI library loaded, no platform plugin, no font set-up.
bool drawsText(const QString& command, const QString& subcommand) {
    static const QStringList drawing{QStringLiteral("render"), QStringLiteral("render2"), QStringLiteral("preview")};
    return drawing.contains(command) || (command == QLatin1String("program") && subcommand == QLatin1String("build"));
}

// Hands the whole command line to the drawing module, found beside the
// program (a build tree, a portable install) or in ../lib/ledcross/plugins.
int runInDrawingModule(int argc, char** argv) {
    QString dir;
    {
        int probeArgc = 1;
        const QCoreApplication probe(probeArgc, argv);
        dir = QCoreApplication::applicationDirPath();
    }
    QStringList problems;
    for (const QString& folder : {dir, dir + QStringLiteral("/../lib/ledcross/plugins")}) {
        QLibrary module(QDir(folder).filePath(QLatin1String(kDrawingModule)));
        if (!module.load()) {
            problems << module.errorString();
            continue;
        }
        if (const auto entry = reinterpret_cast<int (*)(int, char**)>(module.resolve(kDrawingEntry)))
            return entry(argc, argv);
        problems << module.errorString();
    }
    QTextStream(stderr) << "ledcrossctl: the drawing commands cannot be loaded (" << problems.join(u"; ")
                        << "); nothing was done\n";
    return kFailed;
}

// The arguments after the program's name. On Windows from the wide command
// line: argv holds them in the ANSI code page, which loses what it cannot
// say (a Greek user name in a path, a text in Polish).
QStringList commandLineArguments(int argc, char** argv) {
    QStringList args;
#ifdef Q_OS_WIN
    int count = 0;
    if (LPWSTR* wide = ::CommandLineToArgvW(::GetCommandLineW(), &count)) {
        for (int i = 1; i < count && count == argc; ++i)
            args << QString::fromWCharArray(wide[i]);
        ::LocalFree(wide);
        if (count == argc)
            return args;
        args.clear();
    }
#endif
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    return args;
}

// The options every command takes, before or after the command word.
struct GlobalOptions {
    QString home;  // --home DIR
    QString port;  // --port NAME
    bool json = false;
};

// Takes the global options out of `args`; kOk, or the usage error said.
int takeGlobalOptions(QStringList* args, GlobalOptions* g) {
    auto refuse = [](const QString& why) {
        usageError(why);
        err() << kUsageLine;
        return kBadUsage;
    };
    g->home = lc::DataHome::homeOption(*args);
    if (args->contains(QLatin1String("--home")) && g->home.isEmpty())
        return refuse(QStringLiteral("--home needs a folder"));
    *args = lc::DataHome::withoutHomeOption(*args);
    g->json = args->removeAll(QStringLiteral("--json")) > 0;
    for (int i = 0; i < args->size();) {
        const QString& a = (*args)[i];
        if (a == QLatin1String("--port")) {
            if (i + 1 >= args->size() || (*args)[i + 1].isEmpty())
                return refuse(QStringLiteral("--port needs a name (a system port, a device path or virtual)"));
            g->port = (*args)[i + 1];
            args->remove(i, 2);
        } else if (a.startsWith(QLatin1String("--port="))) {
            g->port = a.mid(7);
            if (g->port.isEmpty())
                return refuse(QStringLiteral("--port needs a name (a system port, a device path or virtual)"));
            args->remove(i);
        } else {
            ++i;
        }
    }
    return kOk;
}

// Runs one command of the table in its data home, in the operator's
// language; its exit code (that of a stop signal, when one came).
int runCommand(const Entry& e, const QString& command, const QStringList& args, const GlobalOptions& g,
               Command run) {
    QString error;
    const QStringList homeArgs = g.home.isEmpty() ? QStringList() : QStringList{QStringLiteral("--home"), g.home};
    const bool reads = onlyReads(command, args.value(0));
    const lc::DataHome home = reads ? lc::DataHome::forReading(homeArgs) : lc::DataHome::forProcess(homeArgs, &error);
    if (!error.isEmpty())
        err() << "ledcrossctl: " << error << '\n';
    if (!QFileInfo(home.root()).isDir() && !(reads && !QFileInfo::exists(home.root())))
        return operationFailed(QStringLiteral("the data home %1 is not a folder; nothing was done").arg(home.root()));
    // Every command reads the settings (the port, the language, the
    // schedules): an unusable settings file is never replaced by defaults.
    if (const QString problem = home.settings().open().problem(); !problem.isEmpty())
        return operationFailed(QStringLiteral("the settings file %1 cannot be used: %2; nothing was done")
                                   .arg(home.settingsPath(), problem));
    if (const QString unknown = unknownOption(args, e.options); !unknown.isEmpty()) {
        usageError(QStringLiteral("%1 takes no option %2").arg(command, unknown));
        err() << "Usage: ledcrossctl [--home DIR] [--port NAME] [--json] " << e.help << '\n';
        return kBadUsage;
    }
    // English, or the language of the environment when the home has its file.
    if (const QString language = lc::DataHome::languageFileFor(home.root(), lc::languages::messagesLocale());
        !language.isEmpty())
        lc::Messages::instance().load(lc::IniFile(lc::languages::filePath(home.root(), language)));
    int rc = run(args, Context{home, g.port, g.json});
    if (const int stopped = stopExitCode()) {
        const QString signal = stopped == 128 + 2 ? QStringLiteral("SIGINT") : QStringLiteral("SIGTERM");
        err() << "ledcrossctl: "
              << lc::words(lc::said(lc::cli::stopCameAfterAll() ? u"StoppedAfterAll" : u"StoppedRestNotSent", {signal}))
              << '\n';
        rc = stopped;
    }
    if (rc == kBadUsage)
        err() << "Usage: ledcrossctl [--home DIR] [--port NAME] [--json] " << e.help << '\n';
    out().flush();
    err().flush();
    return rc;
}

}  // namespace

int runCommandLine(int argc, char** argv, const Drawing* drawing) {
    // Our own options first: Qt would take some of them (--style) for itself.
    QStringList args = commandLineArguments(argc, argv);
    GlobalOptions global;
    if (const int rc = takeGlobalOptions(&args, &global); rc != kOk)
        return rc;
    if (args.isEmpty())
        return usage(kBadUsage);
    if (args.first() == QLatin1String("--version")) {
        out() << "ledcrossctl " << LEDCROSS_VERSION << '\n';
        return kOk;
    }
    if (args.first() == QLatin1String("help") || args.first() == QLatin1String("--help") ||
        args.first() == QLatin1String("-h"))
        return help(args.mid(1));
    const QString command = args.takeFirst();
    // COMMAND --help says what help COMMAND says.
    if (args.contains(QLatin1String("--help")) || args.contains(QLatin1String("-h")))
        return help({command});

    if (QString error; !lc::ensureRuntimeDirectory(&error)) {
        QTextStream(stderr) << "ledcrossctl: " << error << '\n';
        return kFailed;
    }
    const bool draws = drawsText(command, args.value(0));
    if (draws && !drawing)
        return runInDrawingModule(argc, argv);
    int qtArgc = 1;
    const std::unique_ptr<QCoreApplication> app =
        draws ? drawing->makeApplication(qtArgc, argv) : std::make_unique<QCoreApplication>(qtArgc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("ledcross"));
    QCoreApplication::setApplicationName(QStringLiteral("ledcross"));

    for (const Entry& e : kCommands)
        if (command == QLatin1String(e.name))
            return runCommand(e, command, args, global, draws ? drawing->command(command) : e.run);
    return unknownCommand(command);
}

}  // namespace lc::cli
