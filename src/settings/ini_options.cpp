// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/ini_options.h"

#include "settings/settings_keys.h"

namespace lc {

namespace {

// Keeps the [time] and [bright] settings as one table of typed properties, each with a section,
// key, default and current value. The constructor fills the table, and its order is the order in
// which LoadSettings reads and SaveSettings writes. Accessors find an entry by the name built
// here, so "non-stop1" in section "time" answers to "timenonstop1". The type held by the default
// decides how a key is read and which accessors apply to it; loading and the setters keep the
// value in that same type.
QString propertyName(QStringView section, const QString& key) {
    QString name = section.toString() + key;
    name.remove(u'.').remove(u'-');
    return name;
}

}  // namespace

TIniOptions::TIniOptions() {
    auto add = [this](QStringView section, const QString& key, Value def) {
        // The value starts as a copy of the default, so an object saved without a load writes the
        // defaults.
        props_.push_back({propertyName(section, key), section.toString(), key, def, def});
    };
    const QStringView time = keys::kTime;
    // The period is the outer loop, so all seven days of period 1 (9:00 to 12:00) come before
    // those of period 2 (14:00 to 18:00).
    for (int p = 1; p <= 2; ++p) {
        for (int d = 1; d <= 7; ++d) {
            add(time, keys::startHourKey(d, p), p == 1 ? 9 : 14);
            add(time, keys::startMinuteKey(d, p), 0);
            add(time, keys::endHourKey(d, p), p == 1 ? 12 : 18);
            add(time, keys::endMinuteKey(d, p), 0);
        }
    }
    for (int d = 1; d <= 7; ++d)
        add(time, keys::nonStopKey(d), true);
    add(time, QStringLiteral("NormalCloseth"), 18);
    add(time, QStringLiteral("NormalClosetm"), 0);
    add(time, QStringLiteral("NormalStartth"), 9);
    add(time, QStringLiteral("NormalStarttm"), 0);
    add(time, QStringLiteral("NormalCheck"), false);
    for (int i = 1; i <= 6; ++i)
        add(time, keys::specialDateKey(i), QStringLiteral("2013-01-01"));
    for (int i = 1; i <= 12; ++i)
        add(time, keys::specialTimeKey(i), QStringLiteral("00"));
    const QStringView bright = keys::kBright;
    // These names repeat the section, as in "brightbrightauto". The default 2 differs from the 1
    // that the key catalogue gives the same keys.
    add(bright, QStringLiteral("brightauto"), 2);
    add(bright, QStringLiteral("bright"), 2);
    add(bright, QStringLiteral("Sbrightauto"), 2);
    add(bright, QStringLiteral("Sbright"), 2);
}

// A linear search that ignores case; null means an unknown name.
TIniOptions::Property* TIniOptions::find(QStringView name) {
    for (Property& p : props_)
        if (p.name.compare(name, Qt::CaseInsensitive) == 0)
            return &p;
    return nullptr;
}

const TIniOptions::Property* TIniOptions::find(QStringView name) const {
    return const_cast<TIniOptions*>(this)->find(name);
}

// An unknown name and a property of another type both give 0, the same as a stored 0.
int TIniOptions::integer(QStringView name) const {
    const Property* p = find(name);
    return p && std::holds_alternative<int>(p->value) ? std::get<int>(p->value) : 0;
}

bool TIniOptions::boolean(QStringView name) const {
    const Property* p = find(name);
    return p && std::holds_alternative<bool>(p->value) && std::get<bool>(p->value);
}

QString TIniOptions::text(QStringView name) const {
    const Property* p = find(name);
    return p && std::holds_alternative<QString>(p->value) ? std::get<QString>(p->value) : QString();
}

void TIniOptions::setInteger(QStringView name, int v) {
    // An unknown name or a property whose default is not an integer is ignored, so a value cannot
    // change type.
    if (Property* p = find(name); p && std::holds_alternative<int>(p->def))
        p->value = v;
}

void TIniOptions::setText(QStringView name, const QString& v) {
    if (Property* p = find(name); p && std::holds_alternative<QString>(p->def))
        p->value = v;
}

void TIniOptions::LoadSettings(const IniFile* ini) {
    if (!ini)
        return;
    for (Property& p : props_) {
        // A key absent from the file puts the property back to its default; the earlier value is
        // not kept.
        if (auto* i = std::get_if<int>(&p.def))
            p.value = ini->readInteger(p.section, p.key, *i);
        else if (auto* b = std::get_if<bool>(&p.def))
            p.value = ini->readBool(p.section, p.key, *b);
        else
            p.value = ini->readString(p.section, p.key, std::get<QString>(p.def));
    }
}

bool TIniOptions::SaveSettings(IniFile* ini) const {
    if (!ini)
        return false;
    // Without this grouping each property would trigger its own save of the file. Individual write
    // results can be ignored because endUpdate returns the outcome of the single save.
    ini->beginUpdate();
    for (const Property& p : props_) {
        if (auto* i = std::get_if<int>(&p.value))
            ini->writeInteger(p.section, p.key, *i);
        else if (auto* b = std::get_if<bool>(&p.value))
            ini->writeBool(p.section, p.key, *b);
        else
            ini->writeString(p.section, p.key, std::get<QString>(p.value));
    }
    return ini->endUpdate();
}

bool TIniOptions::LoadFromFile(const QString& FileName) {
    IniFile ini(FileName);
    LoadSettings(&ini);
    // False still leaves the object changed: by then every property holds its default.
    return ini.loaded();
}

bool TIniOptions::SaveToFile(const QString& FileName) const {
    IniFile ini(FileName);
    return SaveSettings(&ini);
}

}  // namespace lc
