// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Runs the built ledcrossctl and collects what it said.

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

namespace lc::test {

struct CtlResult {
    int code = -1;
    QByteArray out, err;
};

// The environment of a run: this one's, in the language given (LANG; "C"
// speaks English whatever the machine's own language), with the short
// pauses after an upload.
inline QProcessEnvironment environmentIn(const QString& lang = QStringLiteral("C.UTF-8")) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LEDCROSS_TEST_SHORT_PAUSES"), QStringLiteral("1"));
    env.remove(QStringLiteral("LC_ALL"));
    env.remove(QStringLiteral("LC_MESSAGES"));
    env.insert(QStringLiteral("LANG"), lang);
    return env;
}

// What a program printed, read as text: on Windows its lines end in CR LF.
inline QByteArray asText(QByteArray printed) {
#ifdef Q_OS_WIN
    printed.replace("\r\n", "\n");
#endif
    return printed;
}

inline CtlResult ctl(const QStringList& args, const QProcessEnvironment& env = environmentIn()) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(LEDCROSS_CTL_BINARY, args);
    // A run that did not start, or is still running at the end of the
    // wait (it is ended with its QProcess), did nothing it can be trusted
    // for: never taken for a success.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit)
        return {-1, asText(p.readAllStandardOutput()),
                asText(p.readAllStandardError()) +
                    "\n[ledcrossctl did not end by itself: " + p.errorString().toUtf8() + "]\n"};
    return {p.exitCode(), asText(p.readAllStandardOutput()), asText(p.readAllStandardError())};
}

}  // namespace lc::test
