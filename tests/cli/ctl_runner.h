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
// speaks English whatever the machine's own language).
inline QProcessEnvironment environmentIn(const QString& lang = QStringLiteral("C.UTF-8")) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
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
    p.waitForFinished(60000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, asText(p.readAllStandardOutput()),
            asText(p.readAllStandardError())};
}

}  // namespace lc::test
