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

inline CtlResult ctl(const QStringList& args, const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(LEDCROSS_CTL_BINARY, args);
    p.waitForFinished(60000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
            p.readAllStandardError()};
}

}  // namespace lc::test
