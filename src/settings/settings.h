// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settings/ini_file.h"

#include <QString>

#include <limits>

namespace lc {

// A key of the settings file with the default its reader applies. Where two
// readers of one key use different defaults, each has its own constant.
struct IntKey {
    QStringView section;
    QStringView key;
    int def;
    // The meaningful range: a stored number outside it is clamped where read.
    int min = std::numeric_limits<int>::min();
    int max = std::numeric_limits<int>::max();
};
struct BoolKey {
    QStringView section;
    QStringView key;
    bool def;
};
struct TextKey {
    QStringView section;
    QStringView key;
    QStringView def;
};

// Reads an integer key within its range.
inline int readKey(const IniFile& ini, const IntKey& k) {
    return ini.readInteger(k.section, k.key, k.def, k.min, k.max);
}

// The settings file davavazo.ini of a data home. Every call opens the file,
// reads or writes and closes it again: nothing is cached, the last writer of
// a key wins. Callers needing several keys use open() once for the group.
class Settings {
public:
    static constexpr QStringView kFileName = u"davavazo.ini";

    explicit Settings(QString iniPath) : path_(std::move(iniPath)) {}
    const QString& path() const { return path_; }

    IniFile open() const { return IniFile(path_); }

    int read(const IntKey& k) const { return readKey(open(), k); }
    bool read(const BoolKey& k) const { return open().readBool(k.section, k.key, k.def); }
    QString read(const TextKey& k) const { return open().readString(k.section, k.key, k.def.toString()); }

    bool write(const IntKey& k, int v) const { return open().writeInteger(k.section, k.key, v); }
    bool write(const BoolKey& k, bool v) const { return open().writeBool(k.section, k.key, v); }
    bool write(const TextKey& k, const QString& v) const { return open().writeString(k.section, k.key, v); }

    // Writers of the port settings first clear the file's read-only state and
    // write only when that succeeded.
    bool writePortSetting(const IntKey& k, int v) const;
    bool writePortSetting(const TextKey& k, const QString& v) const;

private:
    QString path_;
};

}  // namespace lc
