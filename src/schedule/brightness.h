// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "program/program_item.h"

#include <QByteArray>
#include <array>

namespace lc {

class IniFile;

// Brightness of one program: mode 1 automatic or 2 manual, level 1 low,
// 2 normal, 3 strong (kept when the mode is automatic).
struct Brightness {
    int mode = 1;
    int level = 1;

    // 0 automatic, else the manual level; other values for odd settings.
    int index() const { return (mode - 1) * (level - 1) + mode - 1; }
    // mode × 16 + level, the program file's Bright.
    int byte() const { return mode * 16 + level; }
    static Brightness fromByte(int bright) { return {bright >> 4, bright & 15}; }

    // The settings pair of a program kind (brightauto/bright or
    // Sbrightauto/Sbright), default 1 each; and writing it back.
    static Brightness fromSettings(const IniFile& ini, ProgramKind kind);
    bool writeSettings(IniFile& ini, ProgramKind kind) const;
};

// The command text sent for a brightness index: DC digit FF 27 for the
// normal program, DE digit for the on-duty program.
QByteArray brightnessCommand(ProgramKind kind, int index);

// The brightness panel's radio buttons: "Automatique"/"Manuelle" and the
// three levels, each ticked and enabled. Load and store follow the panel.
struct BrightnessPanelState {
    bool automatic = true;
    bool manual = false;
    std::array<bool, 3> levelTicked{};
    bool levelsEnabled = false;

    // Sets the buttons from a stored pair; other mode values change nothing.
    void load(const Brightness& b);
    // The writes "Valider" makes, in order; later writes win. Returns what
    // ends up stored, starting from `stored`.
    Brightness store(Brightness stored) const;
    // "Valider": writes exactly those keys (automatic leaves the level key as it is).
    bool storeSettings(IniFile& ini, ProgramKind kind) const;
    // Ticking by hand.
    void tickAutomatic();
    void tickManual();
    // A quick button k: 0 automatic, 1..3 manual with that level.
    void select(int k);
};

}  // namespace lc
