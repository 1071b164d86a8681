// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "program/program_file.h"
#include "settings/data_home.h"

#include <QCoreApplication>
#include <QJsonObject>
#include <QMap>
#include <QSet>
#include <QStringList>
#include <QTextStream>
#include <functional>
#include <memory>
#include <optional>

namespace lc::cli {

QTextStream& out();
QTextStream& err();

// Exit codes of every command.
inline constexpr int kOk = 0;
// An exchange or an operation did not succeed: a cross that did not answer
// or refused, a port that cannot be opened, a send refused before it
// started, input that cannot be read or used, output that cannot be
// written, an unusable home, a key or a cross that is there already, a
// record that is not.
inline constexpr int kFailed = 1;
// The command line itself is wrong: an unknown command or option, a value
// missing or out of its range, arguments missing or too many. The command's
// usage is said with it.
inline constexpr int kBadUsage = 2;

// Options of a command: "--name VALUE" (or "--name=VALUE") for the names in
// `valued`, "--name" alone for the names in `flags`, the rest positional.
struct Options {
    QStringList positional;
    QMap<QString, QString> values;
    QSet<QString> flags;
    QString error;  // set when an option is unknown or lacks its value

    bool has(const QString& flag) const { return flags.contains(flag); }
    QString value(const QString& name, const QString& def = QString()) const {
        return values.value(name, def);
    }
};
Options parseOptions(const QStringList& args, const QSet<QString>& valued, const QSet<QString>& flags);

// Prints "ledcrossctl: message" on stderr and returns kBadUsage.
int usageError(const QString& message);
// Prints "ledcrossctl: message" on stderr and returns kFailed.
int operationFailed(const QString& message);

// "-o -": a command whose output is a stream (a GIF, a bitmap) writes it to
// standard output. `write` writes the output to the file it is given (a
// scratch file); its bytes then go to standard output. Returns write's code.
bool isStandardOutput(const QString& path);
int throughStandardOutput(const QString& suffix, const std::function<int(const QString& path)>& write);
// Outputs are written into folders that exist: a command never makes one.
// kOk, or kFailed said when the folder of `path` is missing.
int checkOutputFolder(const QString& path);

// What every command gets besides its own arguments.
struct Context {
    DataHome home;
    QString port;       // --port NAME, empty for the settings' port
    bool json = false;  // --json: data and results as JSON on stdout
    // How long a send waits for a port another ledcross program holds, in
    // seconds; -1: the settings' portwait.
    int portWaitSeconds = -1;
};

// A command: its arguments after the command word.
using Command = int (*)(const QStringList& args, const Context& ctx);

int settingsCommand(const QStringList& args, const Context& ctx);
int portsCommand(const QStringList& args, const Context& ctx);
int renderCommand(const QStringList& args, const Context& ctx);
int render2Command(const QStringList& args, const Context& ctx);
int programCommand(const QStringList& args, const Context& ctx);
int setTimeCommand(const QStringList& args, const Context& ctx);
int outlineCommand(const QStringList& args, const Context& ctx);
int tempOffsetCommand(const QStringList& args, const Context& ctx);
int hardStyleCommand(const QStringList& args, const Context& ctx);
int versionCommand(const QStringList& args, const Context& ctx);
int sendCommand(const QStringList& args, const Context& ctx);
int brightnessCommand(const QStringList& args, const Context& ctx);
int hoursCommand(const QStringList& args, const Context& ctx);
int historyCommand(const QStringList& args, const Context& ctx);
int previewCommand(const QStringList& args, const Context& ctx);
int upgradeCommand(const QStringList& args, const Context& ctx);
int packageCommand(const QStringList& args, const Context& ctx);
int devicesCommand(const QStringList& args, const Context& ctx);
int rotaCommand(const QStringList& args, const Context& ctx);
// Sends a program file as `send` does: opened as "Guide" opens it, with the
// file's brightness and its schedule (`schedule` instead when given). With
// --json, the result document goes into *jsonOut when given, else to
// standard output.
int sendProgramFile(const Context& ctx, const QString& path, ProgramKind kind, const QStringList& serials,
                    bool sync, const std::optional<QString>& schedule, QJsonObject* jsonOut);
// program build, and the rest of program as programCommand.
int programBuildCommand(const QStringList& args, const Context& ctx);

// How date windows are written in program descriptions.
inline const QString kWindowFormat = QStringLiteral("yyyy-MM-dd HH:mm");

// The commands that draw texts and pictures need QtGui and fonts; they live
// in a module of their own (ledcrossctl-draw) so that every other command
// starts as a bare QCoreApplication without loading the GUI libraries.
struct Drawing {
    // The application the drawing commands run in (fonts, no display).
    std::unique_ptr<QCoreApplication> (*makeApplication)(int& argc, char** argv);
    // The drawing command of that name (render, render2, preview, program).
    Command (*command)(const QString& name);
};
// ledcrossctl's main: the global options, then the command. Without
// `drawing` (the program itself), a drawing command is handed whole to the
// drawing module, which calls this again with its commands.
int runCommandLine(int argc, char** argv, const Drawing* drawing);
// The drawing module's entry point, and the file name it is loaded from
// (beside the program, or in ../lib/ledcross/plugins when installed).
inline constexpr const char* kDrawingEntry = "ledcrossctl_draw_main";
inline constexpr const char* kDrawingModule = "ledcrossctl-draw";

// A program description (JSON: "items" with their fields, the program-level
// values) as the records of a program file; false with the item and field
// that are wrong.
bool programFromDescription(const QByteArray& json, bool onDuty, const DataHome& home,
                            std::vector<program_file::Record>* records, QString* error);

}  // namespace lc::cli
