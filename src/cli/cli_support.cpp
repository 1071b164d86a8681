// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/cli_support.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace lc::cli {

// Shared plumbing of the commands: the two output streams, option parsing, error reports and
// output through files. The streams are made on first use and buffer their text, so the error
// helpers flush at once and binary output must flush out() before it writes. Helpers that can fail
// say why on err() and return an exit code, while parseOptions leaves its message in the result
// for the caller.
QTextStream& out() {
    static QTextStream s(stdout);
    return s;
}

QTextStream& err() {
    static QTextStream s(stderr);
    return s;
}

bool isStandardOutput(const QString& path) {
    return path == QLatin1String("-");
}

int throughStandardOutput(const QString& suffix, const std::function<int(const QString& path)>& write) {
    const QTemporaryDir scratch;
    if (!scratch.isValid())
        return operationFailed(QStringLiteral("cannot make a scratch folder: %1").arg(scratch.errorString()));
    const QString path = scratch.filePath(QStringLiteral("output") + suffix);
    // On failure the writer's code is passed on and no byte reaches standard output.
    if (const int rc = write(path); rc != kOk)
        return rc;
    QFile written(path);
    if (!written.open(QIODevice::ReadOnly))
        return operationFailed(QStringLiteral("cannot read back %1: %2").arg(path, written.errorString()));
    // The QFile below bypasses this stream's buffer, so text still held here would otherwise come
    // out after the bytes.
    out().flush();
    QFile stdOut;
    const QByteArray bytes = written.readAll();
    if (!stdOut.open(stdout, QIODevice::WriteOnly) || stdOut.write(bytes) != bytes.size() || !stdOut.flush())
        return operationFailed(
            QStringLiteral("cannot write to standard output: %1").arg(stdOut.errorString()));
    return kOk;
}

int checkOutputFolder(const QString& path) {
    // A bare name such as "a.gif" resolves to the current folder.
    const QString folder = QFileInfo(path).absolutePath();
    if (!QFileInfo(folder).isDir())
        return operationFailed(
            QStringLiteral("cannot write %1: the folder %2 does not exist").arg(path, folder));
    return kOk;
}

Options parseOptions(const QStringList& args, const QSet<QString>& valued, const QSet<QString>& flags) {
    Options o;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QLatin1String("--")) {
            o.positional += args.mid(i + 1);
            break;
        }
        // Plain words and negative numbers ("-3") are positional.
        if (!a.startsWith(u'-') || a.size() == 1 || a[1].isDigit()) {
            o.positional << a;
            continue;
        }
        QString name = a;
        QString inlineValue;
        bool hasInline = false;
        // Splits at the first "=": "--firmware=A=b.bin" gives "--firmware" and "A=b.bin".
        // Single-dash names are not split, so "-o=x" is unknown.
        if (const qsizetype eq = a.indexOf(u'='); a.startsWith(QLatin1String("--")) && eq > 0) {
            name = a.left(eq);
            inlineValue = a.mid(eq + 1);
            hasInline = true;
        }
        if (valued.contains(name)) {
            if (hasInline) {
                o.values[name] = inlineValue;
            } else if (i + 1 < args.size()) {
                // The next word is taken even if it starts with a dash; a repeated option keeps
                // its last value.
                o.values[name] = args[++i];
            } else {
                o.error = QStringLiteral("%1 needs a value").arg(name);
                return o;
            }
        } else if (flags.contains(name) && !hasInline) {
            o.flags << name;
        } else {
            // A flag given a value, such as "--sync=1", ends here too.
            o.error = QStringLiteral("unknown option %1").arg(a);
            return o;
        }
    }
    return o;
}

int usageError(const QString& message) {
    err() << "ledcrossctl: " << message << '\n';
    err().flush();
    return kBadUsage;
}

int operationFailed(const QString& message) {
    err() << "ledcrossctl: " << message << '\n';
    err().flush();
    return kFailed;
}

}  // namespace lc::cli
