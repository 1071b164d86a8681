// SPDX-License-Identifier: GPL-3.0-or-later
// The word table: every code the core says, with its English words. Every
// language file gives the same codes in section NewMessage, with the same
// %-arguments. Included with LC_WORD(code, english) defined.
// The steps of a device job.
LC_WORD(StepMaster, "which cross is master")
LC_WORD(StepClock, "clock")
LC_WORD(StepBrightness, "brightness")
LC_WORD(StepHours, "opening hours")
LC_WORD(StepSpecialDays, "on-duty days")
LC_WORD(StepSwitchOff, "switch-off time")
LC_WORD(StepSwitchOn, "switch-on time")
LC_WORD(StepItem, "item %1")
LC_WORD(StepOutline, "outline")
LC_WORD(StepTemperatureOffset, "temperature offset")
LC_WORD(StepHardStyle, "hardware style")
LC_WORD(StepAllCrosses, "all crosses")
LC_WORD(StepVersion, "version")
LC_WORD(StepFirmware, "firmware")
LC_WORD(StepAnimation, "animation")
LC_WORD(StepStartDisplay, "display start (Startdisplay)")
// How a step ended; what a cross's part came to.
LC_WORD(StepResult, "%1: %2")
LC_WORD(ResultAccepted, "accepted")
LC_WORD(ResultRefused, "refused (answer %1, expected %2)")
LC_WORD(ResultNotAnswered, "no answer")
LC_WORD(ResultCancelled, "cancelled")
LC_WORD(ResultCancelledInFlight,
        "cancelled after it went out, before its answer came: the cross may have taken it")
LC_WORD(ResultSkipped, "not sent")
LC_WORD(ResultOutOfReach, "not sent (out of reach: no answer in two steps in a row)")
LC_WORD(ResultLost, "the transmitter was lost")
LC_WORD(ResultLostSaid, "the transmitter was lost (%1)")
LC_WORD(ResultUnfinished, "result not known: the send was cut off before this step ended")
// A version reading that read none; one that could not be kept.
LC_WORD(VersionNoneInAnswer, "no version was read (the answer carried none)")
LC_WORD(VersionNotAnswered, "no version was read (not answered)")
LC_WORD(VersionNotKept, "The version of %1 was read but could not be kept in the history: %2")
LC_WORD(SendDoneBeforeStop, "Everything had gone out before the stop: the crosses took the whole send.")
LC_WORD(StoppedRestNotSent, "stopped by %1: what was done is said above; the rest was not sent")
LC_WORD(StoppedAfterAll, "stopped by %1 once everything had been done: nothing was left unsent")
LC_WORD(DescriptionTooLarge, "%1 is larger than %2, the most a program description may be: nothing was read")
LC_WORD(CrossDone, "done")
LC_WORD(CrossFailed, "failed at %1")
LC_WORD(CrossStopped, "stopped at %1")
LC_WORD(CrossPartial, "%1; holds part of the program only")
// A send that left crosses with part of the program, and the offer to send again.
LC_WORD(PartialProgram,
        "Only part of the program is on %1 now, its earlier program is gone: send the program again.")
LC_WORD(SendFailedAll, "No cross took the send: %1")
LC_WORD(PartialProgramRestore, "only part of the program is on %1 now: restore this send to send it again")
LC_WORD(SendAgain, "Send again")
// How dates are shown, in the operator's language (QDate::toString's form).
LC_WORD(DateFormat, "dd/MM/yyyy")
// A send refused before its first byte.
LC_WORD(SendNoCross, "no cross to send to")
LC_WORD(SendNoProgram, "no program to send")
LC_WORD(
    BadSerial,
    "“%1” is not a cross serial number: three letters or digits, two digits, a hyphen and four digits, e.g. "
    "LD010-0006.")
LC_WORD(SendMixedKinds, "%1 and %2 are crosses of different kinds: send to them separately")
LC_WORD(SendNormalTooMany, "a normal program holds at most %1 items (%2 given)")
LC_WORD(SendOnDutyTooMany, "an on-duty program holds at most %1 items (%2 given)")
LC_WORD(SendCannotShow, "%1 cannot show %2")
LC_WORD(SendHoursNotDigits, "the opening hours to send are not %1 digits (\"%2\"): a field is not two digits")
LC_WORD(SendSpecialNotDigits,
        "the on-duty days to send are not %1 digits (\"%2\"): a field is not two digits")
LC_WORD(SendSwitchNotDigits,
        "the switch-off and switch-on times are hours and minutes of two digits (\"%1\")")
LC_WORD(FieldNotTwoDigits, "the schedule field %1 holds \"%2\", not two digits: set it again in its dialog")
LC_WORD(FieldNoDate, "the schedule field %1 holds no date of four-digit year")
LC_WORD(SpecialSnapshotUnread, "the on-duty days to send do not read: %1")
LC_WORD(SpecialDatesUnread, "the on-duty days' dates do not read as %1")
LC_WORD(FieldNotAnHour,
        "the schedule field %1 holds \"%2\", not an hour from 00 to 24: set it again in its dialog")
LC_WORD(FieldNotAMinute,
        "the schedule field %1 holds \"%2\", not a minute from 00 to 59: set it again in its dialog")
LC_WORD(SettingNameRefused,
        "“%1” cannot be a section or key of the settings file: a name holds no line break, “=”, “[” or “]” "
        "and does not begin with “;”. Nothing was written.")
LC_WORD(SettingValueRefused,
        "The value for %1 holds a line break, which the settings file cannot keep. Nothing was written.")
LC_WORD(HistoryOtherShape,
        "The history %1 is of another shape than this program writes: %2. Move it aside to begin a new "
        "history, or use the version of the program that made it.")
LC_WORD(HistoryColumnMissing, "its table %1 has no column %2")
LC_WORD(HistoryColumnNotAdded, "its table %1 lacks the column %2, which could not be added (%3)")
LC_WORD(HistoryColumnUnknown,
        "its table %1 has a column %2 that must be filled and that this program does not know (a newer "
        "version's history)")
LC_WORD(HistoryTableUnread, "its table %1 cannot be read (%2)")
// A port that cannot be opened, a transmitter lost: what happened and what to do.
LC_WORD(PortMissing,
        "The port %1 does not exist: the transmitter is not plugged in, or it is on another port.")
LC_WORD(PortBusy, "The port %1 is in use by another program.")
LC_WORD(PortBusyAdvice, "Close the other program that uses it, then try again.")
LC_WORD(PortBusyBy, "The port %1 is in use by %2.")
LC_WORD(PortBusyByAdvice, "Wait until it has finished, then try again.")
LC_WORD(PortWaiting, "Waiting for the port %1: another program is using it…")
LC_WORD(PortWaitingFor, "Waiting for the port %1: %2 is using it…")
LC_WORD(PortPermission, "This user may not use the port %1.")
LC_WORD(PortPermissionNoGroup,
        "If the program was just installed, log out and in again: it gives the person at this computer "
        "access to the "
        "transmitter. Otherwise ask the administrator for access to it.")
LC_WORD(PortPermissionAdvice,
        "If the program was just installed, log out and in again: it gives the person at this computer "
        "access to the "
        "transmitter. Otherwise ask the administrator to add this user to the group %1, then log in again.")
LC_WORD(PortNotSerial, "%1 is not a serial port.")
LC_WORD(PortNoneFound, "No port is chosen, and no transmitter is plugged in.")
LC_WORD(PortSeveralFound, "No port is chosen, and %1 transmitters are plugged in.")
LC_WORD(PortOther, "The port %1 cannot be opened.")
LC_WORD(PortChoose, "Plug the transmitter in, or choose its port in Tools ▸ Port Com.")
LC_WORD(PortChooseCommandLine,
        "Plug the transmitter in, or choose its port with --port (ledcrossctl ports lists the serial ports).")
LC_WORD(SystemSaid, "(the system said: %1)")
LC_WORD(TransmitterLost,
        "The transmitter was lost: it was unplugged or stopped working. Plug it in again, then repeat what "
        "was not "
        "done.")
// A history record that cannot be put back.
LC_WORD(RestoreUnknownKind, "send %1 is of an unknown kind (%2)")
LC_WORD(RestoreBrightnessRange, "send %1 recorded a brightness out of range (mode %2, level %3)")
LC_WORD(RestoreNoBrightness, "send %1 recorded no brightness")
LC_WORD(RestoreNoHours, "send %1 recorded no opening hours that can be restored (\"%2\")")
LC_WORD(RestoreNoSpecialDays, "send %1 recorded no on-duty days that can be restored")
LC_WORD(RestoreField, "send %1: %2")
LC_WORD(RestoreNoProgram, "send %1 recorded no program")
LC_WORD(RestoreProgramUnreadable, "send %1: its program copy %2 cannot be read: %3")
LC_WORD(RestoreBrightnessNotWritten, "the brightness could not be written to %1")
LC_WORD(RestoreHoursNotWritten, "the opening hours could not be written to %1")
LC_WORD(RestoreSpecialNotWritten, "the on-duty days could not be written to %1")
// A program file that cannot be read or saved.
LC_WORD(ProgramCannotOpen, "cannot open the program %1: %2")
LC_WORD(ProgramCannotSave, "cannot save %1")
LC_WORD(ProgramCannotSaveAt, "cannot save %1: %2")
LC_WORD(ProgramNoFolder, "cannot create the folder %1")
LC_WORD(ProgramFileNot, "it is not a program file")
LC_WORD(ProgramFileNotSaid, "it is not a program file (%1)")
LC_WORD(ProgramFileNoItemsTable, "it is not a program file (it has no table items)")
LC_WORD(ProgramFileHoldsCode, "it holds a %1 (%2); a program file holds only its table")
LC_WORD(ProgramFileHoldsVirtual, "it holds a virtual table (%1); a program file holds only its table")
LC_WORD(ProgramFileTooLarge, "it is too large to be a program")
LC_WORD(ProgramFileComputedColumns, "its table has computed columns")
LC_WORD(ProgramFileColumns, "its table does not have the program columns")
LC_WORD(ProgramFileTooMany, "it holds more than %1 items")
LC_WORD(ProgramFileEmpty, "it holds no items")
LC_WORD(ProgramFileBadPosition, "its first item has an invalid position \"%1\"")
LC_WORD(FileNotAFile, "it is not a file")
LC_WORD(FileMissing, "the file does not exist")
LC_WORD(FileUnreadable, "the file cannot be read")
LC_WORD(FileNotWritten, "the file cannot be written")
LC_WORD(FileCannotWrite, "cannot write %1")
// An upgrade package that is refused, and why.
LC_WORD(PackageRefused, "%1: %2")
LC_WORD(PackageBadName, "the package name cannot name a folder")
LC_WORD(PackageNotAFile, "not a file")
LC_WORD(PackageNotZip, "not a package (%1)")
LC_WORD(PackageTooManyEntries, "%1 entries, more than a package holds (%2)")
LC_WORD(PackageEntryUnreadable, "entry %1 cannot be read")
LC_WORD(PackageEntryRefused, "entry \"%1\": %2")
LC_WORD(PackageTooLarge, "it would unpack to more than %1 MiB")
LC_WORD(PackageAnimationNumber, "AnimData/%1: not an animation number from 1 to 255")
LC_WORD(EntryEmptyName, "an empty name")
LC_WORD(EntryAbsolutePath, "an absolute path")
LC_WORD(EntryDriveLetter, "a drive letter")
LC_WORD(EntryColon, "a \":\" in its name")
LC_WORD(EntryDotPart, "a \"%1\" in its path")
LC_WORD(EntryDeviceName, "a device name (%1)")
LC_WORD(EntryNul, "a NUL character")
LC_WORD(EntryControl, "a control character")
LC_WORD(EntryLink, "a symbolic link")
LC_WORD(EntryNotFileOrFolder, "not a file or a folder")
LC_WORD(EntrySizeUnknown, "its size is not known")
LC_WORD(EntryTooLarge, "larger than %1 MiB")
LC_WORD(EntryBomb, "it would expand %1 times (a decompression bomb)")
LC_WORD(EntrySameNameButCase, "another entry has the same name but for case")
LC_WORD(EntryEmptyAnimation, "an empty animation file")
LC_WORD(EntryOutside, "outside the package folder")
LC_WORD(EntryFolderNotMade, "the folder cannot be made")
LC_WORD(EntryNotWritten, "cannot be written")
LC_WORD(EntryNotWrittenSaid, "cannot be written (%1)")
LC_WORD(EntryMoreData, "more data than it declares")
LC_WORD(EntryLessData, "less data than it declares")
LC_WORD(EntryMismatch, "what was written is not what the package holds")
LC_WORD(EntryNotExecutable, "cannot be made executable")
LC_WORD(FolderNotMade, "the folder %1 cannot be made")
LC_WORD(PathNotReplaced, "%1 cannot be replaced")
LC_WORD(PathNotMade, "%1 cannot be made")
LC_WORD(UnpackStopped, "the unpacking was stopped before its end; nothing was changed")
LC_WORD(AnimationNotWritten, "animation %1: %2 cannot be written")
// A history that cannot be opened or read (what SQLite says stays its own).
LC_WORD(HistoryFile, "history %1")
LC_WORD(HistoryFileSaid, "history %1: %2")
LC_WORD(HistoryDamaged, "history %1 is damaged: %2")
LC_WORD(HistoryCannotRead, "the history cannot be read: %1")
LC_WORD(HistoryNoColumns, "the table List lacks columns")
// What another part said in its own words (the history, a program file).
LC_WORD(AsSaid, "%1")
// Why an item does not go to a cross.
LC_WORD(ItemNoAnimation, "item %1 (%2): animation %3 is not in the list of the chosen crosses")
LC_WORD(ItemUnknownKind, "item %1 (%2): unknown kind %3")
LC_WORD(ItemNoText, "item %1 (%2): crosses of style %3 show no text")
LC_WORD(ItemNoBitmap, "item %1 (%2): no bitmap %3 for this cross")
LC_WORD(ItemNarrow, "item %1 (%2): the bitmap is narrower than one screen of this cross")
// The window's own texts: questions, refusals and states it says.
LC_WORD(ProgramName, "Normal program")
LC_WORD(ProgramCName, "On-duty program")
LC_WORD(ProgramFull, "This program already holds %1 items: it is full.")
LC_WORD(EmptyProgram, "This program is empty: add at least one item before sending it.")
LC_WORD(OpenFailed, "This file could not be opened; the program shown has not changed.")
LC_WORD(SettingsUnusable,
        "The settings file %1 cannot be used (%2). The program runs with its default settings and will not "
        "change that file.")
LC_WORD(UpdateFailed, "The program could not be updated: %1")
LC_WORD(NoCross, "No cross is listed yet: first add yours (Tools ▸ Crosses ▸ Add a cross).")
LC_WORD(RestoreFailed, "This send could not be restored; nothing has changed: %1")
LC_WORD(HistoryFailed, "The send could not be recorded in the history: %1")
LC_WORD(HistoryRefused, "The history cannot record this operation, so nothing was sent: %1")
LC_WORD(SettingsWriteFailed, "The settings could not be saved in %1; nothing has changed.")
LC_WORD(SendStopping, "Stopping…")
LC_WORD(SendStopped, "Stopped: what was not sent is marked cancelled.")
LC_WORD(OutcomeStopped, "stopped by the operator")
LC_WORD(AskDropTyped, "The text being typed is not in the program yet: drop it?")
LC_WORD(TextLimitReached, "The cross shows no more: the text stops at %1 characters.")
LC_WORD(TwoLinesRefused, "These crosses cannot show a text on two lines.")
LC_WORD(Text2Refused, "“%1” not taken: only A–Z, a–z, 0–9 and spaces, 8 a line.")
LC_WORD(SaveNeedsProgram, "Nothing to save yet: begin a program (START, ON DUTY or GUIDE) and add an item.")
LC_WORD(OpenNeedsProgram, "First choose the program to open into: START, ON DUTY or GUIDE.")
LC_WORD(PortVirtual, "The program's own virtual crosses, to work without a transmitter.")
LC_WORD(PortNoneChosen, "Choose the port of the transmitter.")
LC_WORD(PortNotHere, "%1 is not on this computer now.")
LC_WORD(PortIsTransmitter, "This is the transmitter.")
LC_WORD(HistoryUnreadable, "The history cannot be read; nothing in it was changed: %1")
LC_WORD(AskClearHistory,
        "Delete every send of the history and the program copies it keeps? This cannot be undone.")
LC_WORD(UpgradeSystemPackage,
        "The program itself is updated through the system's package manager; the firmware and animations of "
        "this package were loaded.")
LC_WORD(ProgramSaved, "The program was saved in %1")
LC_WORD(AskSaveOnQuit, "“%1” has changed since it was last saved. Save it before quitting?")
LC_WORD(AskTypedOnQuit,
        "The text being typed is not in the program yet. Add it to the program before quitting?")
LC_WORD(FaqUnavailable,
        "The FAQ %1 could not be opened: no program to show PDF documents was found, or the file is missing.")
LC_WORD(AskKeptWork,
        "Changes that were not saved were kept when the program last ended unexpectedly. Bring them back?")
LC_WORD(KeepWorkFailed, "Changes cannot be kept in case the program stops unexpectedly: %1. Save your work.")
LC_WORD(CrossNotAdded, "The cross could not be added: %1")
LC_WORD(AnimationsLeftOut, "The program is full: %1 of the chosen animations could not be added: %2.")
LC_WORD(UndoVerb, "&Undo")
LC_WORD(RedoVerb, "&Redo")
LC_WORD(UndoAdd, "adding an item")
LC_WORD(UndoEdit, "an edit of the item")
LC_WORD(UndoDelete, "deleting an item")
LC_WORD(UndoReorder, "a move in the list")
LC_WORD(UndoTick, "a tick")
LC_WORD(UndoDateWindow, "a date window")
LC_WORD(UndoDateWindowRemoved, "removing a date window")
LC_WORD(UndoEmpty, "emptying the program")
LC_WORD(UndoOpen, "opening a program")
LC_WORD(UndoRestore, "a restore from the history")
LC_WORD(UndoSendEffects, "the exit effects a send set")
LC_WORD(RotaChoose, "The on-duty rota's calendar")
LC_WORD(RotaFiles, "Calendars (*.ics)")
LC_WORD(RotaRefused, "This calendar cannot be used; the rows are unchanged: %1")
LC_WORD(RotaFilled, "The rows hold the next periods of the calendar; check them, then confirm.")
LC_WORD(RotaNone, "The calendar holds no on-duty turn ahead: the three rows are not used.")
LC_WORD(CrossWaiting, "waiting")
LC_WORD(CrossSending, "sending…")
LC_WORD(SendFailedFor, "Not sent to every cross: %1")
LC_WORD(HISTORYOUTCOME, "Outcome")
LC_WORD(OutcomeAccepted, "every cross took it")
LC_WORD(OutcomeUnknown, "no outcome recorded")
LC_WORD(UpgradeNoVersion, "No version could be read from %1: nothing was upgraded.")
LC_WORD(UpgradeFailed, "UPGRADE FAILED. PLEASE TRY AGAIN!")
LC_WORD(UpgradeAnimationFailed, "UPGRADE ANIMATION FAILED. PLEASE TRY AGAIN!")
LC_WORD(UpgradeRestart, "TO TURN OFF THE SOFTWARE IN ORDER TO CONTINUE THE UPGRADE.")
LC_WORD(UpgradeComplete, "THE UPGRADE IS COMPLETE!")
LC_WORD(UpgradeLatest, "THE CURRENT VERSION IS THE LATEST VERSION.")
LC_WORD(UpgradeStopped, "The upgrade was stopped.")
LC_WORD(UpgradeStopping, "Stopping after the current block…")
LC_WORD(UpgradeUnpacking, "Unpacking the package…")
LC_WORD(UpgradeRefused, "This package cannot be used: %1")
LC_WORD(UpgradeCancel, "&Stop")
LC_WORD(UpgradeClose, "Cl&ose")
LC_WORD(UpgradeUnsignedProgram,
        "This package replaces the program itself, and no trusted key signed it (%1). Whoever made it could "
        "run anything on this computer. Install it anyway?")
LC_WORD(UpgradeSignature, "Package: %1")
LC_WORD(SignedTrusted, "signed by %1 (trusted)")
LC_WORD(SignedUnknownKey, "signed by %1 (unknown key)")
LC_WORD(Unsigned, "unsigned")
LC_WORD(VirtualPlay, "&Play the program")
LC_WORD(VirtualStop, "&Stop")
LC_WORD(VirtualNothing, "nothing received")
LC_WORD(VirtualSwitchOff, "Switched off from %1 to %2")
LC_WORD(VirtualNoSwitchOff, "Never switched off")
LC_WORD(VirtualText, "text")
LC_WORD(VirtualDate, "date")
LC_WORD(VirtualTime, "time")
LC_WORD(VirtualTemperature, "temperature")
LC_WORD(VirtualAnimation, "animation %1")
LC_WORD(VirtualBrightnessBoth, "%1, on duty %2")
LC_WORD(VirtualNotPlayed, "not played")
LC_WORD(VirtualOnDuty, "On duty:")
LC_WORD(AccHour, "hour")
LC_WORD(AccMinute, "minute")
LC_WORD(AccStartHour, "start hour")
LC_WORD(AccStartMinute, "start minute")
LC_WORD(AccEndHour, "end hour")
LC_WORD(AccEndMinute, "end minute")
LC_WORD(AccSpecialRow, "Period %1")
LC_WORD(AccClosed, "closed")
// ledcrossctl's help: what each command does, and the words around it.
LC_WORD(HelpUsage, "Usage:")
LC_WORD(HelpCommandsTitle, "Commands:")
LC_WORD(HelpSeeHelp, "(ledcrossctl help lists the commands)")
LC_WORD(UnknownCommand, "unknown command \"%1\"")
LC_WORD(HelpHelp, "the commands, or one command's usage")
LC_WORD(HelpRender, "render one text item for one cross style (-o -: to standard output)")
LC_WORD(HelpRender2, "render a two-line item")
LC_WORD(HelpProgramShow, "print a program file as JSON")
LC_WORD(HelpProgramBuild, "make a program file from JSON")
LC_WORD(HelpPreview,
        "play item N, or the whole program, on the simulated cross and write it as an animated GIF (S: 1 to "
        "120, default 10; -o -: to standard output)")
LC_WORD(HelpSetTime, "set the crosses' clock to this computer's time")
LC_WORD(HelpOutline, "outline setting (0 BB1, 1 BB2)")
LC_WORD(HelpTempOffset, "temperature offset, -10 to 10")
LC_WORD(HelpHardStyle, "hardware style")
LC_WORD(HelpVersion, "firmware version of the crosses")
LC_WORD(HelpSend, "send a program file to crosses")
LC_WORD(HelpBrightness, "set and send the brightness")
LC_WORD(HelpHours, "send the weekly opening hours of the settings")
LC_WORD(HelpUpgrade,
        "load a package's firmware and animations into crosses (progress on standard error; exit 0 done, 1 a "
        "cross failed or the package is bad or refused). A package with program files (app/) must be signed "
        "by a trusted key (/etc/ledcross/keys when installed, else keys/ beside the program, or keys/ of the "
        "home); --allow-unsigned accepts one that is unsigned or signed by an unknown key")
LC_WORD(HelpPackageCheck, "what a package would install, per cross style, and who signed it (JSON)")
LC_WORD(HelpPackageMake, "make an upgrade package")
LC_WORD(HelpPackageKeygen,
        "a signing key pair: NAME.secret (mode 0600) and NAME.pub (copy it into a keys/ folder to trust it)")
LC_WORD(HelpHistoryList, "the history of sends as JSON (newest first), or one send in full")
LC_WORD(HelpHistoryResend,
        "put a recorded send's settings and program back and send it again (recorded anew; synchronised as "
        "recorded, or with --sync)")
LC_WORD(HelpRotaShow,
        "the next three on-duty periods of the rota (an iCalendar file; default [rota] calendar of the "
        "settings) from now, as the on-duty days dialog would hold them")
LC_WORD(HelpRotaSync,
        "put them into the on-duty days and send the on-duty program with them to the crosses whose last "
        "on-duty send did not carry them (the others get nothing); defaults from [rota] calendar, crosses "
        "and program. Exit 0 when every cross holds the rota's next periods")
LC_WORD(HelpDevicesList, "the crosses of the device list (JSON)")
LC_WORD(HelpDevicesStatus,
        "per cross: its last send and how it ended there, the last clock set, the last firmware version read "
        "(JSON)")
LC_WORD(HelpPorts,
        "the serial ports of this computer, with what the system knows of each (USB maker and product ids, "
        "maker, product, serial number, driver); the transmitter's are marked")
LC_WORD(HelpSettings, "read or write davavazo.ini (get of a key that is not there, without DEFAULT: exit 1)")
LC_WORD(HelpGlobal,
        "Global options, before or after the command: --json (data and results as JSON on standard output; "
        "failures still on standard error), --home DIR (the data home; else LEDCROSS_HOME, else the per-user "
        "data folder), --port NAME (a system port, a device or pseudo-terminal path, or virtual; default: "
        "the settings' port, found automatically when it is the USB transmitter). Outputs (-o) go into "
        "folders that exist; no command makes one. Exit status: 0 success, 1 an operation failed (its input, "
        "output, home or port included), 2 the command line is wrong (the command's usage is said with it).")
// What the rota's calendar reading says: notes, and why a calendar is refused.
LC_WORD(RotaLine, "line %1")
LC_WORD(RotaLineSummary, "line %1 (%2)")
LC_WORD(RotaEmpty, "the file is empty, not a calendar")
LC_WORD(RotaNotCalendar, "line %1: not a calendar (it does not begin with BEGIN:VCALENDAR)")
LC_WORD(RotaUnfinished, "line %1: the calendar ends before its END:VCALENDAR")
LC_WORD(RotaZoneRule,
        "line %1: a time zone whose changes repeat more often than monthly cannot be followed: %2")
LC_WORD(RotaLinePassedOver, "line %1 does not read as iCalendar and is passed over: %2")
LC_WORD(RotaLineUnread, "line %1 does not read as iCalendar: %2")
LC_WORD(RotaOverLeftOut, "%1; the event is over and is left out")
LC_WORD(RotaNoStart, "line %1: an event without a start (DTSTART) is left out")
LC_WORD(RotaEndsBeforeStart, "line %1: an event that ends before it starts")
LC_WORD(RotaUnknownZone,
        "line %1: the time zone %2 is neither in the file nor known to this computer: its times are read as "
        "this computer's")
LC_WORD(RotaRuleUnfollowable, "line %1: a recurrence rule that cannot be followed")
LC_WORD(RotaTooLong, "line %1: an event that lasts more than ten years")
LC_WORD(RotaNoLength, "line %1: an event that lasts no time is left out")
LC_WORD(RotaRuleTooFine,
        "line %1: the rule repeats %2 for longer than a calendar may ask (%3 steps in all); the calendar is "
        "not read")
LC_WORD(RotaEverySecond, "every second")
LC_WORD(RotaEveryMinute, "every minute")
LC_WORD(RotaEveryHour, "every hour")
LC_WORD(RotaTooManyOccurrences,
        "line %1: the rules give more than %2 occurrences to look at; the calendar is not read")
LC_WORD(RotaTooManyTurns,
        "line %1: the calendar gives more than %2 turns in the next %3 days; it is not read")
LC_WORD(RotaTooSlow, "line %1: reading the calendar takes longer than %2 s; it is stopped there and not read")
LC_WORD(RotaZoneFallBack,
        "the file's time zone %1 does not reach %2: this computer's zone of that name is used there")
LC_WORD(RotaRoundedDown, "%1: the start %2 is rounded down to %3 (the cross counts in steps of 5 minutes)")
LC_WORD(RotaRoundedUp, "%1: the end %2 is rounded up to %3 (the cross counts in steps of 5 minutes)")
LC_WORD(RotaJoined, "the turns of %1 and %2 follow one another and are one period")
LC_WORD(RotaLaterSend, "the cross holds three periods: the turns from %1 on are for a later send")
LC_WORD(RotaCannotRead, "cannot read the calendar %1: %2")
LC_WORD(RotaTooLarge, "the calendar %1 is larger than %2 MiB; it is not read")
LC_WORD(RotaChanging,
        "the calendar %1 kept changing while it was read; it is not read: try again once it is written")
LC_WORD(RotaRefusedFile, "the calendar %1 is refused: %2")
