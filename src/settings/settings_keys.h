// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The catalogue of davavazo.ini: every section and key with the default its
// readers apply. Numbered keys are built by the functions at the end.

#include "settings/settings.h"

namespace lc::keys {

// Section names.
inline constexpr QStringView kSystem = u"system";
inline constexpr QStringView kLanguage = u"Language";
inline constexpr QStringView kSkin = u"skin";
inline constexpr QStringView kGbAnimation = u"GBAnimination";
inline constexpr QStringView kAnimination = u"Animination";
inline constexpr QStringView kMode = u"mode";
inline constexpr QStringView kName = u"name";
inline constexpr QStringView kAnimationList = u"AnimationList";
inline constexpr QStringView kTime = u"time";
inline constexpr QStringView kBright = u"bright";
inline constexpr QStringView kRota = u"rota";

// [system]
inline constexpr IntKey commport{kSystem, u"commport", 1, 1, 255};
// Port name on systems without COMn numbering ("ttyUSB0", a pseudo-terminal
// path, or "virtual" for the in-process virtual cross); empty = use commport.
inline constexpr TextKey portname{kSystem, u"portname", u""};
inline constexpr IntKey Outline{kSystem, u"Outline", 0, 0, 1};
inline constexpr IntKey regulateTem{kSystem, u"regulateTem", 0, -10, 10};
inline constexpr IntKey HardStyle{kSystem, u"HardStyle", 0, 0, 1};
inline constexpr TextKey HardSN{kSystem, u"HardSN", u"FFFF-FFFF"};
inline constexpr IntKey length{kSystem, u"length", 3, 0, 255};
inline constexpr IntKey style{kSystem, u"style", 0, 0, 1};
inline constexpr IntKey font{kSystem, u"font", 0, 0, 1};
inline constexpr IntKey AniTotal{kSystem, u"AniTotal", 15, 0, 44};
inline constexpr IntKey SpeAniTotal{kSystem, u"SpeAniTotal", 2, 0, 6};
inline constexpr TextKey Caption{kSystem, u"Caption", u"3D Ovida 5.3"};
// [rota]: what `ledcrossctl rota sync` without arguments (the hourly timer)
// keeps current: the calendar, the crosses (comma list of serials) and the
// on-duty program file; relative paths are the data home's.
inline constexpr TextKey RotaCalendar{kRota, u"calendar", u""};
inline constexpr TextKey RotaCrosses{kRota, u"crosses", u""};
inline constexpr TextKey RotaProgram{kRota, u"program", u""};
// How many seconds a send waits for the port while another ledcross
// program's send holds it, before it says the port is in use (0: at once).
// The hourly rota waits at least kRotaPortWaitSeconds.
inline constexpr IntKey portwait{kSystem, u"portwait", 120, 0, 86400};
inline constexpr int kRotaPortWaitSeconds = 1800;
// The distributor's support address, in the help panels and the about box.
inline constexpr TextKey SupportMail{kSystem, u"SupportMail", u"support@ledcross.example"};

// [Language]
inline constexpr TextKey Language{kLanguage, u"Language", u"Chinese"};

// [skin]
inline constexpr TextKey skin{kSkin, u"skin", u""};

// [GBAnimination]
inline constexpr TextKey GB{kGbAnimation, u"GB",
                            u"01,02,04,05,06,21,22,24,25,26,28,29,30,31,32,33,34,35,36,37,38,39,40,41"};
inline constexpr TextKey LanguageAni{kGbAnimation, u"LanguageAni", u"14,15,16,17,19,20,21,23,24,25"};
inline constexpr IntKey GBADD{kGbAnimation, u"GBADD", 0, 0, 254};

// [Animination]
inline constexpr IntKey AniminationTotal{kAnimination, u"total", 50, 0, 255};

// [mode]
inline constexpr IntKey modeCount{kMode, u"count", 18, 0, 18};
inline constexpr TextKey modeNo{kMode, u"no", u"Non"};

// [AnimationList]
inline constexpr TextKey LDList{kAnimationList, u"LDList", u""};
inline constexpr TextKey GBList{kAnimationList, u"GBList", u""};
inline constexpr TextKey SpecilList{kAnimationList, u"SpecilList", u""};

// [time], the switch-off rule. Dialog defaults (text) and record defaults.
inline constexpr BoolKey NormalCheck{kTime, u"NormalCheck", false};
inline constexpr TextKey NormalClosethDialog{kTime, u"NormalCloseth", u"18"};
inline constexpr TextKey NormalClosetmDialog{kTime, u"NormalClosetm", u"00"};
inline constexpr TextKey NormalStartthDialog{kTime, u"NormalStartth", u"09"};
inline constexpr TextKey NormalStarttmDialog{kTime, u"NormalStarttm", u"00"};

// [bright], defaults of the brightness panel and of the program file.
inline constexpr IntKey brightauto{kBright, u"brightauto", 1, 0, 2};
inline constexpr IntKey bright{kBright, u"bright", 1, 0, 3};
inline constexpr IntKey Sbrightauto{kBright, u"Sbrightauto", 1, 0, 2};
inline constexpr IntKey Sbright{kBright, u"Sbright", 1, 0, 3};

// Numbered keys.
// "mode" + k, k = 1..count; defaults "Arrivée" + k (entry list) and "Départ" + k (exit list).
QString modeKey(int k);
QString modeEntryDefault(int k);
QString modeExitDefault(int k);
// "n" + k, k = 1..29, default "Animation " + k.
QString animationNameKey(int k);

// Weekly hours of day d (1 = Monday … 7) and period p (1 or 2).
QString startHourKey(int d, int p);    // starth<d>.<p>
QString startMinuteKey(int d, int p);  // startm<d>.<p>
QString endHourKey(int d, int p);      // endh<d>.<p>
QString endMinuteKey(int d, int p);    // endm<d>.<p>
QString nonStopKey(int d);             // non-stop<d>
// Defaults of the opening-hours dialog (text) for those keys.
inline constexpr QStringView kDialogStartHour = u"09";
inline constexpr QStringView kDialogMinute = u"00";
inline constexpr QStringView kDialogEndHour = u"17";
inline constexpr bool kDialogNonStop = false;

// Special days: dates 1..6 (dd-MM-yyyy), times 1..12, row flags 1..3.
QString specialDateKey(int i);   // SpecialTimeYear<i>
QString specialTimeKey(int i);   // SpecialTime<i>
QString specialCheckKey(int r);  // SpecialTimeCheck<r>
inline constexpr QStringView kDialogSpecialDate = u"2012-02-10";
inline constexpr QStringView kDialogSpecialTime = u"00";
inline constexpr QStringView kDialogSpecialCheck = u"0";

}  // namespace lc::keys
