// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settings/ini_file.h"

#include <QString>
#include <variant>
#include <vector>

namespace lc {

// In-memory image of sections [time] and [bright] of the settings file, used
// by the history restore. One property per key, named after the section and
// the key without dots or hyphens (timestarth11, timenonstop1, brightbright…).
class TIniOptions {
public:
    using Value = std::variant<int, bool, QString>;
    struct Property {
        QString name;
        QString section;
        QString key;
        Value def;
        Value value;
    };

    TIniOptions();

    // In load and save order.
    const std::vector<Property>& properties() const { return props_; }

    int integer(QStringView name) const;
    bool boolean(QStringView name) const;
    QString text(QStringView name) const;
    void setInteger(QStringView name, int v);
    void setText(QStringView name, const QString& v);

    // Reads every property from the open file with the record's defaults;
    // does nothing without a file.
    void LoadSettings(const IniFile* ini);
    // Writes every property back in the same order; false when the file
    // could not be written.
    bool SaveSettings(IniFile* ini) const;
    bool LoadFromFile(const QString& FileName);
    bool SaveToFile(const QString& FileName) const;

private:
    Property* find(QStringView name);
    const Property* find(QStringView name) const;
    std::vector<Property> props_;
};

}  // namespace lc
