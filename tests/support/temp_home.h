// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settings/data_home.h"
#include "support/qt_print.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace lc::test {

// A data home in a temporary folder, removed with the object.
class TempHome {
public:
    // seeded: filled from the build's seed folder (language files, settings…).
    explicit TempHome(bool seeded = false);

    const QString& path() const { return path_; }
    DataHome home() const { return DataHome(path_); }
    QString file(const QString& relative) const;
    // Writes a file of the home (folders made as needed).
    void write(const QString& relative, const QByteArray& bytes) const;
    QByteArray read(const QString& relative) const;

private:
    QTemporaryDir dir_;
    QString path_;
};

}  // namespace lc::test
