// SPDX-License-Identifier: GPL-3.0-or-later
// ledcrossctl: the ledcross core from the command line.

#include "cli/cli_support.h"
#include "cli/session.h"
#include "i18n/languages.h"
#include "i18n/messages.h"
#include "i18n/words.h"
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

// One form of a command and what it does (a code of the word table).
struct Usage {
    const char* syntax;
    Code does;
};

struct Entry {
    const char* name;
    Command run;
    std::vector<Usage> usages;
    // The options the command takes, beside --json and the global ones;
    // any other is refused by its name.
    QStringList options;
};

const Entry kCommands[] = {
    // Drawing commands (run 0) are the drawing module's.
    {"render",
     nullptr,
     {{"render --style STYLE [--size 8|9|12|16|17] [--bold] [--italic] [--underline] [--outline] [--non-ld] "
       "-o OUT.bmp TEXT",
       word::HelpRender}},
     {"--style", "--size", "--bold", "--italic", "--underline", "--outline", "--non-ld", "-o"}},
    {"render2",
     nullptr,
     {{"render2 --style STYLE -o OUT.bmp LINE1 [LINE2]", word::HelpRender2}},
     {"--style", "-o"}},
    {"program",
     programCommand,
     {{"program show FILE.db", word::HelpProgramShow},
      {"program build IN.json -o OUT.db [--on-duty]", word::HelpProgramBuild}},
     {"-o", "--on-duty"}},
    {"preview",
     nullptr,
     {{"preview PROGRAM.db [--item N] [--seconds S] -o OUT.gif", word::HelpPreview}},
     {"--item", "--seconds", "-o"}},
    {"set-time", setTimeCommand, {{"set-time --to SERIAL[,SERIAL…]", word::HelpSetTime}}, {"--to"}},
    {"outline", outlineCommand, {{"outline --to SERIAL 0|1", word::HelpOutline}}, {"--to"}},
    {"temp-offset", tempOffsetCommand, {{"temp-offset --to SERIAL N", word::HelpTempOffset}}, {"--to"}},
    {"hard-style", hardStyleCommand, {{"hard-style --to SERIAL dm13|595", word::HelpHardStyle}}, {"--to"}},
    {"version", versionCommand, {{"version --to SERIAL[,SERIAL…]", word::HelpVersion}}, {"--to"}},
    {"send",
     sendCommand,
     {{"send --to SERIAL[,SERIAL…] [--sync] [--on-duty] PROGRAM.db", word::HelpSend}},
     {"--to", "--sync", "--on-duty"}},
    {"brightness",
     brightnessCommand,
     {{"brightness --to SERIALS [--on-duty] auto|low|normal|strong", word::HelpBrightness}},
     {"--to", "--on-duty"}},
    {"hours", hoursCommand, {{"hours --to SERIALS", word::HelpHours}}, {"--to"}},
    {"upgrade",
     upgradeCommand,
     {{"upgrade --to SERIAL[,SERIAL…] [--allow-unsigned] PACKAGE.cross", word::HelpUpgrade}},
     {"--to", "--allow-unsigned"}},
    {"package",
     packageCommand,
     {{"package check PACKAGE.cross", word::HelpPackageCheck},
      {"package make -o OUT.cross [--firmware STYLE=FILE.bin]... [--animation N=DIR]... [--app DIR] "
       "[--will-update] "
       "[--sign NAME.secret]",
       word::HelpPackageMake},
      {"package keygen -o NAME", word::HelpPackageKeygen}},
     {"-o", "--firmware", "--animation", "--app", "--will-update", "--sign"}},
    {"history",
     historyCommand,
     {{"history list | history show ID", word::HelpHistoryList},
      {"history resend ID [--to SERIAL[,SERIAL…]] [--sync]", word::HelpHistoryResend}},
     {"--to", "--sync"}},
    {"rota",
     rotaCommand,
     {{"rota show [CALENDAR.ics]", word::HelpRotaShow},
      {"rota sync [CALENDAR.ics] [--to SERIAL[,SERIAL…]] [--program ONDUTY.db]", word::HelpRotaSync}},
     {"--to", "--program"}},
    {"devices",
     devicesCommand,
     {{"devices list | devices add SERIAL | devices remove SERIAL", word::HelpDevicesList},
      {"devices status", word::HelpDevicesStatus}},
     {}},
    {"ports", portsCommand, {{"ports", word::HelpPorts}}, {}},
    {"settings",
     settingsCommand,
     {{"settings get SECTION KEY [DEFAULT] | settings set SECTION KEY VALUE", word::HelpSettings}},
     {}},
};

// A text of the word table wrapped to the width of a terminal, indented.
QString wrapped(const QString& text, int indent) {
    constexpr int kWidth = 100;
    QString out, line;
    for (const QString& word : text.split(u' ', Qt::SkipEmptyParts)) {
        if (!line.isEmpty() && indent + line.size() + 1 + word.size() > kWidth) {
            out += QString(indent, u' ') + line + u'\n';
            line.clear();
        }
        line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + word;
    }
    if (!line.isEmpty())
        out += QString(indent, u' ') + line + u'\n';
    return out;
}

// A command's forms, each with what it does below it, in the operator's language.
QString usagesOf(const Entry& e, int indent) {
    QString out;
    for (const Usage& u : e.usages)
        out +=
            QString(indent, u' ') + QString::fromUtf8(u.syntax) + u'\n' + wrapped(words(u.does), indent + 4);
    return out;
}

// The usage line of one command, then its forms.
QString commandUsage(const Entry& e) {
    return words(word::HelpUsage) + QStringLiteral(" ledcrossctl [--home DIR] [--port NAME] [--json] ") +
           QLatin1String(e.name) + QStringLiteral(" …\n") + usagesOf(e, 2);
}

// An option the command does not take, named; empty when every one is known.
// Past "--" everything is an argument; "-" and negative numbers are too.
QString unknownOption(const QStringList& args, const QStringList& known) {
    // The scan does not know which options take a value, so a value that starts with a dash and a
    // letter is judged as an option as well.
    for (const QString& a : args) {
        if (a == QLatin1String("--"))
            break;
        // The length test comes before a[1], so a lone "-" is not read past its end. "-o -" and
        // "-3" therefore both pass.
        if (!a.startsWith(u'-') || a.size() == 1 || a[1].isDigit())
            continue;
        // Only the part before the first "=" is compared: "--sign=my.secret" is looked up, and
        // reported, as "--sign".
        const QString name = a.section(u'=', 0, 0);
        if (!known.contains(name))
            return name;
    }
    return {};
}

QString usageLine() {
    return words(word::HelpUsage) +
           QStringLiteral(" ledcrossctl [--home DIR] [--port NAME] [--json] COMMAND [ARGS]\n");
}

int usage(int code) {
    QTextStream& s = code == 0 ? out() : err();
    s << usageLine() << '\n' << words(word::HelpCommandsTitle) << '\n';
    for (const Entry& e : kCommands)
        s << usagesOf(e, 2);
    s << '\n' << wrapped(words(word::HelpGlobal), 0);
    return code;
}

// The short form of a usage error: what is wrong, then where to look.
int unknownCommand(const QString& command) {
    usageError(words(said(word::UnknownCommand, {command})));
    err() << usageLine() << words(word::HelpSeeHelp) << '\n';
    return kBadUsage;
}

// help, or help COMMAND: that command's usage.
int help(const QStringList& args) {
    if (args.isEmpty())
        return usage(kOk);
    if (args[0] == QLatin1String("help") || args[0] == QLatin1String("--help") ||
        args[0] == QLatin1String("-h")) {
        out() << words(word::HelpUsage) << " ledcrossctl help [COMMAND]\n"
              << wrapped(words(word::HelpHelp), 4);
        return kOk;
    }
    for (const Entry& e : kCommands)
        if (args[0] == QLatin1String(e.name)) {
            out() << commandUsage(e);
            return kOk;
        }
    return unknownCommand(args[0]);
}

QStringList homeArgsOf(const QString& homeOption) {
    return homeOption.isEmpty() ? QStringList() : QStringList{QStringLiteral("--home"), homeOption};
}

// English, or the language of the environment when the home has its file.
void speakTheLanguageOf(const lc::DataHome& home) {
    if (const QString language = lc::DataHome::languageFileFor(home.root(), lc::languages::messagesLocale());
        !language.isEmpty())
        lc::Messages::instance().load(lc::IniFile(lc::languages::filePath(home.root(), language)));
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
    static const QStringList drawing{QStringLiteral("render"), QStringLiteral("render2"),
                                     QStringLiteral("preview")};
    return drawing.contains(command) ||
           (command == QLatin1String("program") && subcommand == QLatin1String("build"));
}

// Hands the whole command line to the drawing module, found beside the
// program (a build tree, a portable install) or in ../lib/ledcross/plugins.
int runInDrawingModule(int argc, char** argv) {
    QString dir;
    {
        // applicationDirPath needs an application object, so a short-lived one is made. Its argc
        // of 1 keeps the options away from Qt, and the block destroys it before the module is
        // entered, because Qt allows just one application object at a time.
        int probeArgc = 1;
        const QCoreApplication probe(probeArgc, argv);
        dir = QCoreApplication::applicationDirPath();
    }
    // One message per folder tried; they are printed together when neither folder gives a usable
    // module.
    QStringList problems;
    for (const QString& folder : {dir, dir + QStringLiteral("/../lib/ledcross/plugins")}) {
        QLibrary module(QDir(folder).filePath(QLatin1String(kDrawingModule)));
        if (!module.load()) {
            problems << module.errorString();
            continue;
        }
        // The cast is not checked by the compiler: the exported function must really be int(int,
        // char**). A library that loads but lacks the symbol is passed over and the next folder is
        // tried.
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
        err() << usageLine();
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
                return refuse(
                    QStringLiteral("--port needs a name (a system port, a device path or virtual)"));
            g->port = (*args)[i + 1];
            args->remove(i, 2);
        } else if (a.startsWith(QLatin1String("--port="))) {
            g->port = a.mid(7);
            if (g->port.isEmpty())
                return refuse(
                    QStringLiteral("--port needs a name (a system port, a device path or virtual)"));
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
    const QStringList homeArgs = homeArgsOf(g.home);
    const bool reads = onlyReads(command, args.value(0));
    const lc::DataHome home =
        reads ? lc::DataHome::forReading(homeArgs) : lc::DataHome::forProcess(homeArgs, &error);
    speakTheLanguageOf(home);
    if (!error.isEmpty())
        err() << "ledcrossctl: " << error << '\n';
    if (!QFileInfo(home.root()).isDir() && !(reads && !QFileInfo::exists(home.root())))
        return operationFailed(
            QStringLiteral("the data home %1 is not a folder; nothing was done").arg(home.root()));
    // Every command reads the settings (the port, the language, the
    // schedules): an unusable settings file is never replaced by defaults.
    if (const QString problem = home.settings().open().problem(); !problem.isEmpty())
        return operationFailed(QStringLiteral("the settings file %1 cannot be used: %2; nothing was done")
                                   .arg(home.settingsPath(), problem));
    if (const QString unknown = unknownOption(args, e.options); !unknown.isEmpty()) {
        usageError(QStringLiteral("%1 takes no option %2").arg(command, unknown));
        err() << commandUsage(e);
        return kBadUsage;
    }
    int rc = run(args, Context{home, g.port, g.json});
    if (const int stopped = stopExitCode()) {
        const QString signal = stopped == 128 + 2 ? QStringLiteral("SIGINT") : QStringLiteral("SIGTERM");
        err() << "ledcrossctl: "
              << lc::words(
                     lc::said(lc::cli::stopCameAfterAll() ? word::StoppedAfterAll : word::StoppedRestNotSent,
                              {signal}))
              << '\n';
        rc = stopped;
    }
    if (rc == kBadUsage)
        err() << commandUsage(e);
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
    // Help in the operator's language too.
    const auto helpOf = [&](const QStringList& about) {
        int qtArgc = 1;
        const QCoreApplication app(qtArgc, argv);
        QCoreApplication::setOrganizationName(QStringLiteral("ledcross"));
        QCoreApplication::setApplicationName(QStringLiteral("ledcross"));
        speakTheLanguageOf(lc::DataHome::forReading(homeArgsOf(global.home)));
        return help(about);
    };
    if (args.first() == QLatin1String("help") || args.first() == QLatin1String("--help") ||
        args.first() == QLatin1String("-h"))
        return helpOf(args.mid(1));
    const QString command = args.takeFirst();
    // COMMAND --help says what help COMMAND says.
    if (args.contains(QLatin1String("--help")) || args.contains(QLatin1String("-h")))
        return helpOf({command});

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
    speakTheLanguageOf(lc::DataHome::forReading(homeArgsOf(global.home)));
    return unknownCommand(command);
}

}  // namespace lc::cli
