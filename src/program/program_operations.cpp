// SPDX-License-Identifier: GPL-3.0-or-later
#include "program/program_operations.h"

#include "settings/settings.h"
#include "settings/settings_keys.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace lc {

namespace {

// Opens, saves and recovers the programs of the editor. Opening and recovering both read a file
// into a separate Content, write its bitmaps and hand it to installProgram as the last step, so
// the edited program changes only once the rest has succeeded. Opening also stores the brightness
// and may load a schedule, which recovery leaves alone. Saving and keeping work share saveProgram,
// so a kept copy is an ordinary program file.
QString fileNamePart(QString path) {
    // A path may come with either separator; with both made equal, "C:\x\demo.db" gives "demo.db"
    // on other systems too.
    path.replace(u'\\', u'/');
    return path.section(u'/', -1);
}

}  // namespace

QString openNewDataPath(const QString& startFolder, const QString& chosenFile) {
    // The folder of the chosen file is dropped: "/a/demo.db" with the start folder "/b" gives
    // "/b/demo.db".
    return QDir(startFolder).filePath(fileNamePart(chosenFile));
}

QString openHistoryPath(const QString& homeRoot, const QString& path) {
    return QDir(homeRoot).filePath(QStringLiteral("temp/") + fileNamePart(path));
}

void installProgram(const program_file::Content& content, ProgramKind kind, EditorState& state) {
    state.table(kind) = content.table;
    // The file's entries replace the program's windows; slots it does not
    // fill keep no window.
    TheDateAndTime& windows = state.windows(kind);
    windows = TheDateAndTime{};
    for (int s = 0; s < content.entries; ++s)
        windows.copyFrom(content.windows, s);
    windows.Ctimeflag = content.Ctimeflag;
    state.isyesorno = content.isyesorno;
    // A program without text items leaves the editor's running counter as it was.
    if (content.hasTextItems)
        state.bitmapCounter = content.bitmapCounter;
}

bool openProgram(const QString& path, OpenOperation operation, ProgramKind kind, EditorState& state,
                 const QString& homeRoot, const Settings& settings, ScheduleSink* schedule, QString* error) {
    program_file::Content content;
    if (!program_file::read(path, homeRoot, &content, error))
        return false;
    if (!program_file::writeFiles(content, error))
        return false;

    IniFile ini = settings.open();
    const bool duty = kind == ProgramKind::OnDuty;
    ini.beginUpdate();
    // One number holds both settings: 83 is stored as 5 (83 / 16) under the auto key and 3 (83 %
    // 16) under the plain one.
    ini.writeInteger(keys::kBright, duty ? keys::Sbrightauto.key : keys::brightauto.key, content.Bright / 16);
    ini.writeInteger(keys::kBright, duty ? keys::Sbright.key : keys::bright.key, content.Bright % 16);
    if (!ini.endUpdate()) {
        if (error)
            *error = QStringLiteral("the brightness could not be written to %1").arg(settings.path());
        return false;
    }
    // Without a sink the snapshot is passed over. At most one form is loaded per call: the weekly
    // one for a normal program, the special days for an on-duty one.
    if (schedule) {
        if (!duty && !schedule->loadWeekly(content.TimeSect, error))
            return false;
        if (duty && operation == OpenOperation::OpenNewDATA &&
            !schedule->loadSpecial(content.TimeSect, error))
            return false;
    }
    // Comes after each step that can fail, so an early return above leaves `state` as it was.
    installProgram(content, kind, state);
    return true;
}

bool saveProgram(const QString& path, ProgramKind kind, const EditorState& state, const QString& timeSect,
                 const Settings& settings, QString* error) {
    program_file::SaveContext ctx;
    ctx.kind = kind;
    ctx.TimeSect = timeSect;
    ctx.Ctimeflag = state.windows(kind).Ctimeflag;
    ctx.isyesorno = state.isyesorno;
    ctx.currentFamily = state.crossFamily;
    ctx.bitmapCounter = state.bitmapCounter;
    // The context holds only a pointer, so the settings must live until save returns.
    ctx.settings = &settings;
    return program_file::save(path, state.table(kind), state.windows(kind), ctx, error);
}

QString keptWorkPath(const QString& homeRoot, ProgramKind kind) {
    return QDir(homeRoot).filePath(kind == ProgramKind::OnDuty ? QStringLiteral("recovery/onduty.db")
                                                               : QStringLiteral("recovery/normal.db"));
}

bool keepWork(const QString& homeRoot, ProgramKind kind, const EditorState& state, const QString& timeSect,
              const Settings& settings, QString* error) {
    const QString path = keptWorkPath(homeRoot, kind);
    // mkpath also succeeds when the folder is already there, so work can be kept again and again.
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        if (error)
            *error = QStringLiteral("the folder %1 could not be made").arg(QFileInfo(path).absolutePath());
        return false;
    }
    return saveProgram(path, kind, state, timeSect, settings, error);
}

bool dropKeptWork(const QString& homeRoot, ProgramKind kind) {
    QFile file(keptWorkPath(homeRoot, kind));
    // A missing file counts as success, so a second drop returns true; false means that the
    // removal failed.
    return !file.exists() || file.remove();
}

QList<ProgramKind> keptWork(const QString& homeRoot) {
    QList<ProgramKind> kinds;
    for (const ProgramKind kind : {ProgramKind::Normal, ProgramKind::OnDuty})
        if (QFileInfo(keptWorkPath(homeRoot, kind)).isFile())
            kinds << kind;
    return kinds;
}

bool takeBackWork(const QString& homeRoot, ProgramKind kind, EditorState& state, QString* error) {
    program_file::Content content;
    // The order matters: no bitmap is written unless the file was read, and the program is
    // replaced only after both.
    if (!program_file::read(keptWorkPath(homeRoot, kind), homeRoot, &content, error) ||
        !program_file::writeFiles(content, error))
        return false;
    installProgram(content, kind, state);
    return true;
}

QString save1StartFolder(const QString& homeRoot, ProgramKind kind, int family) {
    // The folder "Guide" opens from, so that a saved program is found there.
    return QDir(homeRoot).filePath(programFolder(kind, family));
}

QString open1StartFolder(const QString& homeRoot, ProgramKind kind) {
    return QDir(homeRoot).filePath(kind == ProgramKind::OnDuty ? QStringLiteral("Data2")
                                                               : QStringLiteral("Data1"));
}

}  // namespace lc
