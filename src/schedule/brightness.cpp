// SPDX-License-Identifier: GPL-3.0-or-later
#include "schedule/brightness.h"

#include "settings/ini_file.h"
#include "settings/settings_keys.h"

namespace lc {

// Carries a program's brightness between its settings pair, the command bytes sent for it and the
// radio buttons of a panel. A Brightness read from the settings goes into load, ticking or select
// changes the buttons, and store or storeSettings turns them back into a mode and a level. The
// on-duty program has its own pair of keys, so the methods that touch settings first choose by
// kind. A ticked level counts only while levelsEnabled is true.
Brightness Brightness::fromSettings(const IniFile& ini, ProgramKind kind) {
    const bool duty = kind == ProgramKind::OnDuty;
    const IntKey& m = duty ? keys::Sbrightauto : keys::brightauto;
    const IntKey& l = duty ? keys::Sbright : keys::bright;
    return {readKey(ini, m), readKey(ini, l)};
}

bool Brightness::writeSettings(IniFile& ini, ProgramKind kind) const {
    const bool duty = kind == ProgramKind::OnDuty;
    ini.beginUpdate();
    ini.writeInteger(keys::kBright, duty ? keys::Sbrightauto.key : keys::brightauto.key, mode);
    ini.writeInteger(keys::kBright, duty ? keys::Sbright.key : keys::bright.key, level);
    return ini.endUpdate();
}

QByteArray brightnessCommand(ProgramKind kind, int index) {
    // One character carries the index, so it has to be 0 to 9; index 3 for the normal program
    // gives the bytes DC 33 FF 27.
    const char digit = char('0' + index);
    if (kind == ProgramKind::OnDuty)
        return QByteArray("\xDE", 1) + digit;
    return QByteArray("\xDC", 1) + digit + QByteArray("\xFF\x27", 2);
}

void BrightnessPanelState::load(const Brightness& b) {
    if (b.mode == 1) {
        automatic = true;
        manual = false;
        levelTicked = {};
        levelsEnabled = false;
    } else if (b.mode == 2) {
        automatic = false;
        manual = true;
        levelsEnabled = true;
        // A level outside 1 to 3 leaves all three unticked, and store then returns the stored pair
        // unchanged.
        levelTicked = {b.level == 1, b.level == 2, b.level == 3};
    }
}

Brightness BrightnessPanelState::store(Brightness stored) const {
    // Automatic replaces the mode alone: a stored {2, 3} becomes {1, 3}.
    if (automatic)
        stored.mode = 1;
    for (int l = 0; l < 3; ++l)
        if (levelTicked[size_t(l)] && levelsEnabled)
            stored = {2, l + 1};
    return stored;
}

bool BrightnessPanelState::storeSettings(IniFile& ini, ProgramKind kind) const {
    const bool duty = kind == ProgramKind::OnDuty;
    const QStringView modeKey = duty ? keys::Sbrightauto.key : keys::brightauto.key;
    const QStringView levelKey = duty ? keys::Sbright.key : keys::bright.key;
    ini.beginUpdate();
    if (automatic)
        ini.writeInteger(keys::kBright, modeKey, 1);
    for (int l = 0; l < 3; ++l) {
        if (levelTicked[size_t(l)] && levelsEnabled) {
            ini.writeInteger(keys::kBright, modeKey, 2);
            ini.writeInteger(keys::kBright, levelKey, l + 1);
        }
    }
    return ini.endUpdate();
}

// Leaves levelTicked as it is; the cleared levelsEnabled makes store ignore it, and tickManual
// brings the same level back.
void BrightnessPanelState::tickAutomatic() {
    automatic = true;
    manual = false;
    levelsEnabled = false;
}

void BrightnessPanelState::tickManual() {
    automatic = false;
    manual = true;
    levelsEnabled = true;
}

void BrightnessPanelState::select(int k) {
    if (k == 0) {
        tickAutomatic();
        return;
    }
    tickManual();
    levelTicked = {k == 1, k == 2, k == 3};
}

}  // namespace lc
