// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/temp_home.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace lc::test {

// Keeps a test's files under one temporary folder, optionally seeded; write and read both resolve
// their names through file(). path_ is initialised from dir_, so dir_ must stay declared before
// it.
TempHome::TempHome(bool seeded) : path_(dir_.path()) {
    if (seeded)
        DataHome::copyMissing(QStringLiteral(LEDCROSS_SEED_DIR_FOR_TESTS), path_);
}

QString TempHome::file(const QString& relative) const {
    return QDir(path_).filePath(relative);
}

void TempHome::write(const QString& relative, const QByteArray& bytes) const {
    const QString p = file(relative);
    QDir().mkpath(QFileInfo(p).absolutePath());
    QFile f(p);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

QByteArray TempHome::read(const QString& relative) const {
    QFile f(file(relative));
    // A file that cannot be opened gives the same empty result as an empty file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace lc::test
