// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "program/editor_state.h"
#include "program/program_file.h"

namespace lc {

class Settings;

// Where a read program's schedule snapshot goes: the opening-hours form
// (weekly snapshot) or the special-days form (special-days snapshot), which
// store it in the settings. False, with *error, when that failed.
class ScheduleSink {
public:
    virtual ~ScheduleSink() = default;
    virtual bool loadWeekly(const QString& snapshot, QString* error) = 0;
    virtual bool loadSpecial(const QString& snapshot, QString* error) = 0;
};

// The three ways a program file is opened; they differ in where the file is
// looked for and in which schedule they apply.
enum class OpenOperation { Open1, OpenNewDATA, OpenHistoryofProgramData };

// File looked up by OpenNewDATA: the chosen file's name in the start folder.
QString openNewDataPath(const QString& startFolder, const QString& chosenFile);
// File looked up by OpenHistoryofProgramData: the file-name part of `path`
// in the home's temp folder.
QString openHistoryPath(const QString& homeRoot, const QString& path);

// Opens a program file into the program of `kind`: read into a fresh
// program first, then (only on success) write its bitmaps into the home,
// write the brightness pair back to the settings, apply the schedule
// snapshot (a normal program's always; an on-duty program's only for
// OpenNewDATA) and replace the program. On failure the current program is
// untouched and *error says why.
bool openProgram(const QString& path, OpenOperation operation, ProgramKind kind, EditorState& state,
                 const QString& homeRoot, const Settings& settings, ScheduleSink* schedule, QString* error);
// The in-memory part of opening: a read program becomes the program of
// `kind`, with its date windows, flags and bitmap counter.
void installProgram(const program_file::Content& content, ProgramKind kind, EditorState& state);

// Saves the program of `kind` to the file the caller chose (the save
// dialogs, the save question of a send, the history's copy).
bool saveProgram(const QString& path, ProgramKind kind, const EditorState& state, const QString& timeSect,
                 const Settings& settings, QString* error);
// The programs being edited are kept in the data home as they change, so
// that a crash or a kill loses nothing: one file per program, in the program
// file format, removed once the operator has saved or dropped the work.
QString keptWorkPath(const QString& homeRoot, ProgramKind kind);
bool keepWork(const QString& homeRoot, ProgramKind kind, const EditorState& state, const QString& timeSect,
              const Settings& settings, QString* error);
// Removes the kept copy of `kind`; true when none is left.
bool dropKeptWork(const QString& homeRoot, ProgramKind kind);
// The kinds with a kept copy left by a run that did not end normally.
QList<ProgramKind> keptWork(const QString& homeRoot);
// Brings the kept copy back as the program of `kind`, with its bitmaps;
// the settings are not touched. On failure nothing changes.
bool takeBackWork(const QString& homeRoot, ProgramKind kind, EditorState& state, QString* error);

// Where the Save1 and Open1 dialogs start: Save1 in the program folder of
// the kind and family (where "Guide" looks), Open1 in Data1 or Data2.
QString save1StartFolder(const QString& homeRoot, ProgramKind kind, int family);
QString open1StartFolder(const QString& homeRoot, ProgramKind kind);

}  // namespace lc
