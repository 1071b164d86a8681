#pragma once

#include "program/program_file.h"
#include "settings/data_home.h"

#include <QMap>
#include <QSet>
#include <QStringList>
#include <QTextStream>
#include <functional>
#include <memory>

namespace lc::cli {

QTextStream& out();
QTextStream& err();

// Exit codes of every command.
inline constexpr int kOk = 0;
inline constexpr int kFailed = 1;     // an exchange or an operation did not succeed
inline constexpr int kBadUsage = 2;   // bad arguments, unreadable input, unwritable output

// Options of a command: "--name VALUE" (or "--name=VALUE") for the names in
// `valued`, "--name" alone for the names in `flags`, the rest positional.
struct Options {
    QStringList positional;
    QMap<QString, QString> values;
    QSet<QString> flags;
    QString error;  // set when an option is unknown or lacks its value

    bool has(const QString& flag) const { return flags.contains(flag); }
    QString value(const QString& name, const QString& def = QString()) const { return values.value(name, def); }
};
Options parseOptions(const QStringList& args, const QSet<QString>& valued, const QSet<QString>& flags);
// True once parseOptions met an unknown option or a missing value (the
// command's usage is then shown beside the error).
bool hadOptionError();

// Prints "ledcrossctl: message" on stderr and returns kBadUsage.
int usageError(const QString& message);

// "-o -": a command whose output is a stream (a GIF, a bitmap) writes it to
// standard output. `write` writes the output to the file it is given (a
// scratch file); its bytes then go to standard output. Returns write's code.
bool isStandardOutput(const QString& path);
int throughStandardOutput(const QString& suffix, const std::function<int(const QString& path)>& write);
// Outputs are written into folders that exist: a command never makes one.
// kOk, or kBadUsage said when the folder of `path` is missing.
int checkOutputFolder(const QString& path);

// What every command gets besides its own arguments.
struct Context {
    DataHome home;
    QString port;  // --port NAME, empty for the settings' port
};

// A command: its arguments after the command word.
using Command = int (*)(const QStringList& args, const Context& ctx);

int settingsCommand(const QStringList& args, const Context& ctx);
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

// A program description (JSON: "items" with their fields, the program-level
// values) as the records of a program file; false with the item and field
// that are wrong.
bool programFromDescription(const QByteArray& json, bool onDuty, const DataHome& home,
                            std::vector<program_file::Record>* records, QString* error);

}  // namespace lc::cli
