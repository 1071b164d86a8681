// SPDX-License-Identifier: GPL-3.0-or-later
#include "i18n/words.h"

#include "i18n/messages.h"

#include <utility>

namespace lc {

namespace {

// The codes and their English words. Every language file gives the same
// codes in section NewMessage, with the same %-arguments.
const std::pair<const char*, const char*> kWords[] = {
    // The steps of a device job.
    {"StepMaster", "which cross is master"},
    {"StepClock", "clock"},
    {"StepBrightness", "brightness"},
    {"StepHours", "opening hours"},
    {"StepSpecialDays", "on-duty days"},
    {"StepSwitchOff", "switch-off time"},
    {"StepSwitchOn", "switch-on time"},
    {"StepItem", "item %1"},
    {"StepOutline", "outline"},
    {"StepTemperatureOffset", "temperature offset"},
    {"StepHardStyle", "hardware style"},
    {"StepAllCrosses", "all crosses"},
    {"StepVersion", "version"},
    {"StepFirmware", "firmware"},
    {"StepAnimation", "animation"},
    {"StepStartDisplay", "display start (Startdisplay)"},
    // How a step ended; what a cross's part came to.
    {"StepResult", "%1: %2"},
    {"ResultAccepted", "accepted"},
    {"ResultRefused", "refused (answer %1, expected %2)"},
    {"ResultNotAnswered", "no answer"},
    {"ResultCancelled", "cancelled"},
    {"ResultCancelledInFlight", "cancelled after it went out, before its answer came: the cross may have taken it"},
    {"ResultSkipped", "not sent"},
    {"ResultOutOfReach", "not sent (out of reach: no answer in two steps in a row)"},
    {"ResultLost", "the transmitter was lost"},
    {"ResultLostSaid", "the transmitter was lost (%1)"},
    {"ResultUnfinished", "result not known: the send was cut off before this step ended"},
    // A version reading that read none; one that could not be kept.
    {"VersionNoneInAnswer", "no version was read (the answer carried none)"},
    {"VersionNotAnswered", "no version was read (not answered)"},
    {"VersionNotKept", "The version of %1 was read but could not be kept in the history: %2"},
    {"SendDoneBeforeStop", "Everything had gone out before the stop: the crosses took the whole send."},
    {"StoppedRestNotSent", "stopped by %1: what was done is said above; the rest was not sent"},
    {"StoppedAfterAll", "stopped by %1 once everything had been done: nothing was left unsent"},
    {"DescriptionTooLarge", "%1 is larger than %2, the most a program description may be: nothing was read"},
    {"CrossDone", "done"},
    {"CrossFailed", "failed at %1"},
    {"CrossStopped", "stopped at %1"},
    {"CrossPartial", "%1; holds part of the program only"},
    // A send that left crosses with part of the program, and the offer to send again.
    {"PartialProgram", "Only part of the program is on %1 now, its earlier program is gone: send the program again."},
    {"SendFailedAll", "No cross took the send: %1"},
    {"PartialProgramRestore", "only part of the program is on %1 now: restore this send to send it again"},
    {"SendAgain", "Send again"},
    // How dates are shown, in the operator's language (QDate::toString's form).
    {"DateFormat", "dd/MM/yyyy"},
    // A send refused before its first byte.
    {"SendNoCross", "no cross to send to"},
    {"SendNoProgram", "no program to send"},
    {"BadSerial",
     "“%1” is not a cross serial number: three letters or digits, two digits, a hyphen and four digits, e.g. "
     "LD010-0006."},
    {"SendMixedKinds", "%1 and %2 are crosses of different kinds: send to them separately"},
    {"SendNormalTooMany", "a normal program holds at most %1 items (%2 given)"},
    {"SendOnDutyTooMany", "an on-duty program holds at most %1 items (%2 given)"},
    {"SendCannotShow", "%1 cannot show %2"},
    {"SendHoursNotDigits", "the opening hours to send are not %1 digits (\"%2\"): a field is not two digits"},
    {"SendSpecialNotDigits", "the on-duty days to send are not %1 digits (\"%2\"): a field is not two digits"},
    {"SendSwitchNotDigits", "the switch-off and switch-on times are hours and minutes of two digits (\"%1\")"},
    {"FieldNotTwoDigits", "the schedule field %1 holds \"%2\", not two digits: set it again in its dialog"},
    {"FieldNoDate", "the schedule field %1 holds no date of four-digit year"},
    {"SpecialSnapshotUnread", "the on-duty days to send do not read: %1"},
    {"SpecialDatesUnread", "the on-duty days' dates do not read as %1"},
    {"FieldNotAnHour", "the schedule field %1 holds \"%2\", not an hour from 00 to 24: set it again in its dialog"},
    {"FieldNotAMinute", "the schedule field %1 holds \"%2\", not a minute from 00 to 59: set it again in its dialog"},
    {"SettingNameRefused", "“%1” cannot be a section or key of the settings file: a name holds no line break, “=”, “[” or “]” and does not begin with “;”. Nothing was written."},
    {"SettingValueRefused", "The value for %1 holds a line break, which the settings file cannot keep. Nothing was written."},
    {"HistoryOtherShape", "The history %1 is of another shape than this program writes: %2. Move it aside to begin a new history, or use the version of the program that made it."},
    {"HistoryColumnMissing", "its table %1 has no column %2"},
    {"HistoryColumnNotAdded", "its table %1 lacks the column %2, which could not be added (%3)"},
    {"HistoryColumnUnknown", "its table %1 has a column %2 that must be filled and that this program does not know (a newer version's history)"},
    {"HistoryTableUnread", "its table %1 cannot be read (%2)"},
    // A port that cannot be opened, a transmitter lost: what happened and what to do.
    {"PortMissing", "The port %1 does not exist: the transmitter is not plugged in, or it is on another port."},
    {"PortBusy", "The port %1 is in use by another program."},
    {"PortBusyAdvice", "Close the other program that uses it, then try again."},
    {"PortBusyBy", "The port %1 is in use by %2."},
    {"PortBusyByAdvice", "Wait until it has finished, then try again."},
    {"PortWaiting", "Waiting for the port %1: another program is using it…"},
    {"PortWaitingFor", "Waiting for the port %1: %2 is using it…"},
    {"PortPermission", "This user may not use the port %1."},
    {"PortPermissionNoGroup",
     "If the program was just installed, log out and in again: it gives the person at this computer access to the "
     "transmitter. Otherwise ask the administrator for access to it."},
    {"PortPermissionAdvice",
     "If the program was just installed, log out and in again: it gives the person at this computer access to the "
     "transmitter. Otherwise ask the administrator to add this user to the group %1, then log in again."},
    {"PortNotSerial", "%1 is not a serial port."},
    {"PortNoneFound", "No port is chosen, and no transmitter is plugged in."},
    {"PortSeveralFound", "No port is chosen, and %1 transmitters are plugged in."},
    {"PortOther", "The port %1 cannot be opened."},
    {"PortChoose", "Plug the transmitter in, or choose its port in Tools ▸ Port Com."},
    {"PortChooseCommandLine",
     "Plug the transmitter in, or choose its port with --port (ledcrossctl ports lists the serial ports)."},
    {"SystemSaid", "(the system said: %1)"},
    {"TransmitterLost",
     "The transmitter was lost: it was unplugged or stopped working. Plug it in again, then repeat what was not "
     "done."},
    // A history record that cannot be put back.
    {"RestoreUnknownKind", "send %1 is of an unknown kind (%2)"},
    {"RestoreBrightnessRange", "send %1 recorded a brightness out of range (mode %2, level %3)"},
    {"RestoreNoBrightness", "send %1 recorded no brightness"},
    {"RestoreNoHours", "send %1 recorded no opening hours that can be restored (\"%2\")"},
    {"RestoreNoSpecialDays", "send %1 recorded no on-duty days that can be restored"},
    {"RestoreField", "send %1: %2"},
    {"RestoreNoProgram", "send %1 recorded no program"},
    {"RestoreProgramUnreadable", "send %1: its program copy %2 cannot be read: %3"},
    {"RestoreBrightnessNotWritten", "the brightness could not be written to %1"},
    {"RestoreHoursNotWritten", "the opening hours could not be written to %1"},
    {"RestoreSpecialNotWritten", "the on-duty days could not be written to %1"},
    // A program file that cannot be read or saved.
    {"ProgramCannotOpen", "cannot open the program %1: %2"},
    {"ProgramCannotSave", "cannot save %1"},
    {"ProgramCannotSaveAt", "cannot save %1: %2"},
    {"ProgramNoFolder", "cannot create the folder %1"},
    {"ProgramFileNot", "it is not a program file"},
    {"ProgramFileNotSaid", "it is not a program file (%1)"},
    {"ProgramFileNoItemsTable", "it is not a program file (it has no table items)"},
    {"ProgramFileHoldsCode", "it holds a %1 (%2); a program file holds only its table"},
    {"ProgramFileHoldsVirtual", "it holds a virtual table (%1); a program file holds only its table"},
    {"ProgramFileTooLarge", "it is too large to be a program"},
    {"ProgramFileComputedColumns", "its table has computed columns"},
    {"ProgramFileColumns", "its table does not have the program columns"},
    {"ProgramFileTooMany", "it holds more than %1 items"},
    {"ProgramFileEmpty", "it holds no items"},
    {"ProgramFileBadPosition", "its first item has an invalid position \"%1\""},
    {"FileNotAFile", "it is not a file"},
    {"FileMissing", "the file does not exist"},
    {"FileUnreadable", "the file cannot be read"},
    {"FileNotWritten", "the file cannot be written"},
    {"FileCannotWrite", "cannot write %1"},
    // An upgrade package that is refused, and why.
    {"PackageRefused", "%1: %2"},
    {"PackageBadName", "the package name cannot name a folder"},
    {"PackageNotAFile", "not a file"},
    {"PackageNotZip", "not a package (%1)"},
    {"PackageTooManyEntries", "%1 entries, more than a package holds (%2)"},
    {"PackageEntryUnreadable", "entry %1 cannot be read"},
    {"PackageEntryRefused", "entry \"%1\": %2"},
    {"PackageTooLarge", "it would unpack to more than %1 MiB"},
    {"PackageAnimationNumber", "AnimData/%1: not an animation number from 1 to 255"},
    {"EntryEmptyName", "an empty name"},
    {"EntryAbsolutePath", "an absolute path"},
    {"EntryDriveLetter", "a drive letter"},
    {"EntryColon", "a \":\" in its name"},
    {"EntryDotPart", "a \"%1\" in its path"},
    {"EntryDeviceName", "a device name (%1)"},
    {"EntryNul", "a NUL character"},
    {"EntryControl", "a control character"},
    {"EntryLink", "a symbolic link"},
    {"EntryNotFileOrFolder", "not a file or a folder"},
    {"EntrySizeUnknown", "its size is not known"},
    {"EntryTooLarge", "larger than %1 MiB"},
    {"EntryBomb", "it would expand %1 times (a decompression bomb)"},
    {"EntrySameNameButCase", "another entry has the same name but for case"},
    {"EntryEmptyAnimation", "an empty animation file"},
    {"EntryOutside", "outside the package folder"},
    {"EntryFolderNotMade", "the folder cannot be made"},
    {"EntryNotWritten", "cannot be written"},
    {"EntryNotWrittenSaid", "cannot be written (%1)"},
    {"EntryMoreData", "more data than it declares"},
    {"EntryLessData", "less data than it declares"},
    {"EntryMismatch", "what was written is not what the package holds"},
    {"EntryNotExecutable", "cannot be made executable"},
    {"FolderNotMade", "the folder %1 cannot be made"},
    {"PathNotReplaced", "%1 cannot be replaced"},
    {"PathNotMade", "%1 cannot be made"},
    {"UnpackStopped", "the unpacking was stopped before its end; nothing was changed"},
    {"AnimationNotWritten", "animation %1: %2 cannot be written"},
    // A history that cannot be opened or read (what SQLite says stays its own).
    {"HistoryFile", "history %1"},
    {"HistoryFileSaid", "history %1: %2"},
    {"HistoryDamaged", "history %1 is damaged: %2"},
    {"HistoryCannotRead", "the history cannot be read: %1"},
    {"HistoryNoColumns", "the table List lacks columns"},
    // What another part said in its own words (the history, a program file).
    {"AsSaid", "%1"},
    // Why an item does not go to a cross.
    {"ItemNoAnimation", "item %1 (%2): animation %3 is not in the list of the chosen crosses"},
    {"ItemUnknownKind", "item %1 (%2): unknown kind %3"},
    {"ItemNoText", "item %1 (%2): crosses of style %3 show no text"},
    {"ItemNoBitmap", "item %1 (%2): no bitmap %3 for this cross"},
    {"ItemNarrow", "item %1 (%2): the bitmap is narrower than one screen of this cross"},
    // The window's own texts: questions, refusals and states it says.
    {"ProgramName", "Normal program"},
    {"ProgramCName", "On-duty program"},
    {"ProgramFull", "This program already holds %1 items: it is full."},
    {"EmptyProgram", "This program is empty: add at least one item before sending it."},
    {"OpenFailed", "This file could not be opened; the program shown has not changed."},
    {"SettingsUnusable", "The settings file %1 cannot be used (%2). The program runs with its default settings and will not change that file."},
    {"UpdateFailed", "The program could not be updated: %1"},
    {"NoCross", "No cross is listed yet: first add yours (Tools ▸ Crosses ▸ Add a cross)."},
    {"RestoreFailed", "This send could not be restored; nothing has changed: %1"},
    {"HistoryFailed", "The send could not be recorded in the history: %1"},
    {"HistoryRefused", "The history cannot record this operation, so nothing was sent: %1"},
    {"SettingsWriteFailed", "The settings could not be saved in %1; nothing has changed."},
    {"SendStopping", "Stopping…"},
    {"SendStopped", "Stopped: what was not sent is marked cancelled."},
    {"OutcomeStopped", "stopped by the operator"},
    {"AskDropTyped", "The text being typed is not in the program yet: drop it?"},
    {"TextLimitReached", "The cross shows no more: the text stops at %1 characters."},
    {"TwoLinesRefused", "These crosses cannot show a text on two lines."},
    {"Text2Refused", "“%1” not taken: only A–Z, a–z, 0–9 and spaces, 8 a line."},
    {"SaveNeedsProgram", "Nothing to save yet: begin a program (START, ON DUTY or GUIDE) and add an item."},
    {"OpenNeedsProgram", "First choose the program to open into: START, ON DUTY or GUIDE."},
    {"PortVirtual", "The program's own virtual crosses, to work without a transmitter."},
    {"PortNoneChosen", "Choose the port of the transmitter."},
    {"PortNotHere", "%1 is not on this computer now."},
    {"PortIsTransmitter", "This is the transmitter."},
    {"HistoryUnreadable", "The history cannot be read; nothing in it was changed: %1"},
    {"AskClearHistory", "Delete every send of the history and the program copies it keeps? This cannot be undone."},
    {"UpgradeSystemPackage", "The program itself is updated through the system's package manager; the firmware and animations of this package were loaded."},
    {"ProgramSaved", "The program was saved in %1"},
    {"AskSaveOnQuit", "“%1” has changed since it was last saved. Save it before quitting?"},
    {"AskTypedOnQuit", "The text being typed is not in the program yet. Add it to the program before quitting?"},
    {"FaqUnavailable", "The FAQ %1 could not be opened: no program to show PDF documents was found, or the file is missing."},
    {"AskKeptWork", "Changes that were not saved were kept when the program last ended unexpectedly. Bring them back?"},
    {"KeepWorkFailed", "Changes cannot be kept in case the program stops unexpectedly: %1. Save your work."},
    {"CrossNotAdded", "The cross could not be added: %1"},
    {"AnimationsLeftOut", "The program is full: %1 of the chosen animations could not be added: %2."},
    {"UndoVerb", "&Undo"},
    {"RedoVerb", "&Redo"},
    {"UndoAdd", "adding an item"},
    {"UndoEdit", "an edit of the item"},
    {"UndoDelete", "deleting an item"},
    {"UndoReorder", "a move in the list"},
    {"UndoTick", "a tick"},
    {"UndoDateWindow", "a date window"},
    {"UndoDateWindowRemoved", "removing a date window"},
    {"UndoEmpty", "emptying the program"},
    {"UndoOpen", "opening a program"},
    {"UndoSendEffects", "the exit effects a send set"},
    {"UndoRestore", "a restore from the history"},
    {"RotaChoose", "The on-duty rota's calendar"},
    {"RotaFiles", "Calendars (*.ics)"},
    {"RotaRefused", "This calendar cannot be used; the rows are unchanged: %1"},
    {"RotaFilled", "The rows hold the next periods of the calendar; check them, then confirm."},
    {"RotaNone", "The calendar holds no on-duty turn ahead: the three rows are not used."},
    {"CrossWaiting", "waiting"},
    {"CrossSending", "sending…"},
    {"SendFailedFor", "Not sent to every cross: %1"},
    {"HISTORYOUTCOME", "Outcome"},
    {"OutcomeAccepted", "every cross took it"},
    {"OutcomeUnknown", "no outcome recorded"},
    {"UpgradeNoVersion", "No version could be read from %1: nothing was upgraded."},
    {"UpgradeFailed", "UPGRADE FAILED. PLEASE TRY AGAIN!"},
    {"UpgradeAnimationFailed", "UPGRADE ANIMATION FAILED. PLEASE TRY AGAIN!"},
    {"UpgradeRestart", "TO TURN OFF THE SOFTWARE IN ORDER TO CONTINUE THE UPGRADE."},
    {"UpgradeComplete", "THE UPGRADE IS COMPLETE!"},
    {"UpgradeLatest", "THE CURRENT VERSION IS THE LATEST VERSION."},
    {"UpgradeStopped", "The upgrade was stopped."},
    {"UpgradeStopping", "Stopping after the current block…"},
    {"UpgradeUnpacking", "Unpacking the package…"},
    {"UpgradeRefused", "This package cannot be used: %1"},
    {"UpgradeCancel", "&Stop"},
    {"UpgradeClose", "Cl&ose"},
    {"UpgradeUnsignedProgram", "This package replaces the program itself, and no trusted key signed it (%1). Whoever made it could run anything on this computer. Install it anyway?"},
    {"UpgradeSignature", "Package: %1"},
    {"SignedTrusted", "signed by %1 (trusted)"},
    {"SignedUnknownKey", "signed by %1 (unknown key)"},
    {"Unsigned", "unsigned"},
    {"VirtualPlay", "&Play the program"},
    {"VirtualStop", "&Stop"},
    {"VirtualNothing", "nothing received"},
    {"VirtualSwitchOff", "Switched off from %1 to %2"},
    {"VirtualNoSwitchOff", "Never switched off"},
    {"VirtualText", "text"},
    {"VirtualDate", "date"},
    {"VirtualTime", "time"},
    {"VirtualTemperature", "temperature"},
    {"VirtualAnimation", "animation %1"},
    {"VirtualBrightnessBoth", "%1, on duty %2"},
    {"VirtualNotPlayed", "not played"},
    {"VirtualOnDuty", "On duty:"},
    {"AccHour", "hour"},
    {"AccMinute", "minute"},
    {"AccStartHour", "start hour"},
    {"AccStartMinute", "start minute"},
    {"AccEndHour", "end hour"},
    {"AccEndMinute", "end minute"},
    {"AccSpecialRow", "Period %1"},
    {"AccClosed", "closed"},
    // ledcrossctl's help: what each command does, and the words around it.
    {"HelpUsage", "Usage:"},
    {"HelpCommandsTitle", "Commands:"},
    {"HelpSeeHelp", "(ledcrossctl help lists the commands)"},
    {"UnknownCommand", "unknown command \"%1\""},
    {"HelpHelp", "the commands, or one command's usage"},
    {"HelpRender", "render one text item for one cross style (-o -: to standard output)"},
    {"HelpRender2", "render a two-line item"},
    {"HelpProgramShow", "print a program file as JSON"},
    {"HelpProgramBuild", "make a program file from JSON"},
    {"HelpPreview", "play item N, or the whole program, on the simulated cross and write it as an animated GIF (S: 1 to 120, default 10; -o -: to standard output)"},
    {"HelpSetTime", "set the crosses' clock to this computer's time"},
    {"HelpOutline", "outline setting (0 BB1, 1 BB2)"},
    {"HelpTempOffset", "temperature offset, -10 to 10"},
    {"HelpHardStyle", "hardware style"},
    {"HelpVersion", "firmware version of the crosses"},
    {"HelpSend", "send a program file to crosses"},
    {"HelpBrightness", "set and send the brightness"},
    {"HelpHours", "send the weekly opening hours of the settings"},
    {"HelpUpgrade", "load a package's firmware and animations into crosses (progress on standard error; exit 0 done, 1 a cross failed or the package is bad or refused). A package with program files (app/) must be signed by a trusted key (/etc/ledcross/keys when installed, else keys/ beside the program, or keys/ of the home); --allow-unsigned accepts one that is unsigned or signed by an unknown key"},
    {"HelpPackageCheck", "what a package would install, per cross style, and who signed it (JSON)"},
    {"HelpPackageMake", "make an upgrade package"},
    {"HelpPackageKeygen", "a signing key pair: NAME.secret (mode 0600) and NAME.pub (copy it into a keys/ folder to trust it)"},
    {"HelpHistoryList", "the history of sends as JSON (newest first), or one send in full"},
    {"HelpHistoryResend", "put a recorded send's settings and program back and send it again (recorded anew; synchronised as recorded, or with --sync)"},
    {"HelpRotaShow", "the next three on-duty periods of the rota (an iCalendar file; default [rota] calendar of the settings) from now, as the on-duty days dialog would hold them"},
    {"HelpRotaSync", "put them into the on-duty days and send the on-duty program with them to the crosses whose last on-duty send did not carry them (the others get nothing); defaults from [rota] calendar, crosses and program. Exit 0 when every cross holds the rota's next periods"},
    {"HelpDevicesList", "the crosses of the device list (JSON)"},
    {"HelpDevicesStatus", "per cross: its last send and how it ended there, the last clock set, the last firmware version read (JSON)"},
    {"HelpPorts", "the serial ports of this computer, with what the system knows of each (USB maker and product ids, maker, product, serial number, driver); the transmitter's are marked"},
    {"HelpSettings", "read or write davavazo.ini (get of a key that is not there, without DEFAULT: exit 1)"},
    {"HelpGlobal", "Global options, before or after the command: --json (data and results as JSON on standard output; failures still on standard error), --home DIR (the data home; else LEDCROSS_HOME, else the per-user data folder), --port NAME (a system port, a device or pseudo-terminal path, or virtual; default: the settings' port, found automatically when it is the USB transmitter). Outputs (-o) go into folders that exist; no command makes one. Exit status: 0 success, 1 an operation failed (its input, output, home or port included), 2 the command line is wrong (the command's usage is said with it)."},
    // What the rota's calendar reading says: notes, and why a calendar is refused.
    {"RotaLine", "line %1"},
    {"RotaLineSummary", "line %1 (%2)"},
    {"RotaEmpty", "the file is empty, not a calendar"},
    {"RotaNotCalendar", "line %1: not a calendar (it does not begin with BEGIN:VCALENDAR)"},
    {"RotaUnfinished", "line %1: the calendar ends before its END:VCALENDAR"},
    {"RotaZoneRule", "line %1: a time zone whose changes repeat more often than monthly cannot be followed: %2"},
    {"RotaLinePassedOver", "line %1 does not read as iCalendar and is passed over: %2"},
    {"RotaLineUnread", "line %1 does not read as iCalendar: %2"},
    {"RotaOverLeftOut", "%1; the event is over and is left out"},
    {"RotaNoStart", "line %1: an event without a start (DTSTART) is left out"},
    {"RotaEndsBeforeStart", "line %1: an event that ends before it starts"},
    {"RotaUnknownZone", "line %1: the time zone %2 is neither in the file nor known to this computer: its times are read as this computer's"},
    {"RotaRuleUnfollowable", "line %1: a recurrence rule that cannot be followed"},
    {"RotaTooLong", "line %1: an event that lasts more than ten years"},
    {"RotaNoLength", "line %1: an event that lasts no time is left out"},
    {"RotaRuleTooFine", "line %1: the rule repeats %2 for longer than a calendar may ask (%3 steps in all); the calendar is not read"},
    {"RotaEverySecond", "every second"},
    {"RotaEveryMinute", "every minute"},
    {"RotaEveryHour", "every hour"},
    {"RotaTooManyOccurrences", "line %1: the rules give more than %2 occurrences to look at; the calendar is not read"},
    {"RotaTooManyTurns", "line %1: the calendar gives more than %2 turns in the next %3 days; it is not read"},
    {"RotaTooSlow", "line %1: reading the calendar takes longer than %2 s; it is stopped there and not read"},
    {"RotaZoneFallBack", "the file's time zone %1 does not reach %2: this computer's zone of that name is used there"},
    {"RotaRoundedDown", "%1: the start %2 is rounded down to %3 (the cross counts in steps of 5 minutes)"},
    {"RotaRoundedUp", "%1: the end %2 is rounded up to %3 (the cross counts in steps of 5 minutes)"},
    {"RotaJoined", "the turns of %1 and %2 follow one another and are one period"},
    {"RotaLaterSend", "the cross holds three periods: the turns from %1 on are for a later send"},
    {"RotaCannotRead", "cannot read the calendar %1: %2"},
    {"RotaTooLarge", "the calendar %1 is larger than %2 MiB; it is not read"},
    {"RotaChanging", "the calendar %1 kept changing while it was read; it is not read: try again once it is written"},
    {"RotaRefusedFile", "the calendar %1 is refused: %2"},
};

}  // namespace

Said said(QStringView code, QStringList args, std::vector<Said> inner) {
    return Said{code.toString(), std::move(args), std::move(inner)};
}

QString englishWords(QStringView code) {
    for (const auto& [c, english] : kWords)
        if (code == QLatin1String(c))
            return QString::fromUtf8(english);
    return {};
}

QString words(QStringView code) {
    const QString text = newMsg(code);
    return text.isEmpty() ? englishWords(code) : text;
}

namespace {

// The words of a code in the form that what it is said of asks for (a
// language file may give "ResultAccepted.f" for a result said of a
// feminine step), else its plain words.
QString wordsInForm(QStringView code, QStringView form) {
    if (!form.isEmpty())
        if (QString text = newMsg(code.toString() + u'.' + form.toString()); !text.isEmpty())
            return text;
    return words(code);
}

QString wordsOf(const Said& what, QStringView form) {
    if (what.isEmpty())
        return {};
    QStringList args = what.args;
    // What is said within agrees with the first thing said within (a
    // step's result with the step): its form, from "<code>.form".
    QString agree;
    for (const Said& in : what.inner) {
        args << wordsOf(in, agree);
        if (&in == &what.inner.front())
            agree = newMsg(in.code + QStringLiteral(".form"));
    }
    // All at once, so that an argument's own "%1" stays as it is.
    const QString text = wordsInForm(what.code, form);
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int n = i + 1 < text.size() ? text[i + 1].digitValue() : -1;
        if (text[i] == u'%' && n >= 1 && n <= args.size()) {
            out += args[n - 1];
            ++i;
        } else
            out += text[i];
    }
    return out;
}

}  // namespace

QString words(const Said& what) { return wordsOf(what, {}); }

const QStringList& agreementForms() {
    static const QStringList forms{QStringLiteral("form"), QStringLiteral("f"), QStringLiteral("mp"),
                                   QStringLiteral("fp")};
    return forms;
}

QString shownDate(const QDate& date) { return date.toString(words(u"DateFormat")); }

QString shownDateTime(const QDateTime& when) {
    return when.toString(words(u"DateFormat") + QStringLiteral(" HH:mm"));
}

const QStringList& wordCodes() {
    static const QStringList codes = [] {
        QStringList out;
        for (const auto& entry : kWords)
            out << QString::fromLatin1(entry.first);
        return out;
    }();
    return codes;
}

}  // namespace lc
