// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "i18n/words.h"

#include <QString>
#include <QStringList>

namespace lc {

// The operator's crosses: one file Regedit/<serial>.ini per cross in the data
// home, section [system], key `using` (chosen at the last selection).
class DeviceList {
public:
    static constexpr QStringView kFolder = u"Regedit";

    explicit DeviceList(const QString& homeRoot);

    QString folder() const { return folder_; }
    // File names (with ".ini") of the listed crosses, in the order the file
    // system returns them; folders are skipped.
    QStringList fileNames() const;
    // The serial of each listed cross: the first 10 characters of its file name.
    QStringList serials() const;
    int count() const { return static_cast<int>(fileNames().size()); }
    // Whether the file's `using` key is set (the cross was chosen last time).
    bool isUsing(const QString& serial) const;
    // Writes `using`; false when the file cannot be written (ignored by callers).
    bool setUsing(const QString& serial, bool on) const;
    // Creates the cross's file with `using` = false. The serial is checked
    // first (see checkSerial); false with a message when refused.
    bool add(const QString& serial, const QString& settingsPath, QString* error) const;
    // Deletes the files of the given file names (without ".ini").
    int remove(const QStringList& names) const;
    // Whether any listed cross is of the FP family.
    bool anyFp() const;

    // A serial: 10 characters, a known cross style or any three letters and
    // digits, two digits, "-", four digits. Anything that could name a path
    // is refused.
    static bool checkSerial(const QString& serial, QString* error);
    // Why a text is not a cross serial (empty when it is one).
    static Said serialProblem(const QString& serial);

private:
    QString folder_;
};

}  // namespace lc
