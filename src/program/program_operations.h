#pragma once

#include "program/editor_state.h"
#include "program/program_file.h"

namespace lc {

class Settings;

// Where a read program's schedule snapshot goes: the opening-hours form
// (weekly snapshot) or the special-days form (special-days snapshot).
class ScheduleSink {
public:
    virtual ~ScheduleSink() = default;
    virtual void loadWeekly(const QString& snapshot) = 0;
    virtual void loadSpecial(const QString& snapshot) = 0;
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
// replace the program, write the brightness pair back to the settings and
// apply the schedule snapshot (a normal program's always; an on-duty
// program's only for OpenNewDATA). On failure the current program is
// untouched and *error says why.
bool openProgram(const QString& path, OpenOperation operation, ProgramKind kind, EditorState& state,
                 const QString& homeRoot, const Settings& settings, ScheduleSink* schedule, QString* error);

// Saves the program of `kind` (Save1, SaveNewDATA and
// SaveHistoryofProgramData all come here with the file they chose).
bool saveProgram(const QString& path, ProgramKind kind, EditorState& state, const QString& timeSect,
                 const Settings& settings, QString* error);

// The six program-file operations by their names; the dialogs that choose
// the files belong to the windows.
bool Save1(const QString& path, ProgramKind kind, EditorState& state, const QString& timeSect,
           const Settings& settings, QString* error);
bool SaveNewDATA(const QString& path, ProgramKind kind, EditorState& state, const QString& timeSect,
                 const Settings& settings, QString* error);
bool SaveHistoryofProgramData(const QString& folder, const QString& name, ProgramKind kind, EditorState& state,
                              const QString& timeSect, const Settings& settings, QString* error);
bool Open1(const QString& path, ProgramKind kind, EditorState& state, const QString& homeRoot,
           const Settings& settings, ScheduleSink* schedule, QString* error);
bool OpenNewDATA(const QString& startFolder, const QString& chosenFile, ProgramKind kind, EditorState& state,
                 const QString& homeRoot, const Settings& settings, ScheduleSink* schedule, QString* error);
bool OpenHistoryofProgramData(const QString& path, ProgramKind kind, EditorState& state, const QString& homeRoot,
                              const Settings& settings, ScheduleSink* schedule, QString* error);
// Where the Save1 and Open1 dialogs start: Save1 in the program folder of
// the kind and family (where "Guide" looks), Open1 in Data1 or Data2.
QString save1StartFolder(const QString& homeRoot, ProgramKind kind, int family);
QString open1StartFolder(const QString& homeRoot, ProgramKind kind);

}  // namespace lc
