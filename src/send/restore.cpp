// SPDX-License-Identifier: GPL-3.0-or-later
#include "send/restore.h"

#include "history/history_recorder.h"
#include "program/item_editor.h"
#include "program/program_operations.h"
#include "send/send_plan.h"
#include "settings/ini_file.h"
#include "settings/settings_keys.h"

namespace lc {

namespace {

// Restoring a history record runs in two stages. readRestore gathers the record's parts into a
// local Restore, checks brightness, schedule and program copy as its kind demands, and hands the
// result over only once nothing has refused it. applyRestore then puts the parts back in a fixed
// order: program files, brightness, schedule, and last the editor, which is reached only when the
// writes before it succeeded. Both report through fail, which drops the reason when the caller
// passed no place for it.
bool fail(Said* failure, Said why) {
    if (failure)
        *failure = std::move(why);
    return false;
}

// A reason said elsewhere, in its own words.
Said asSaid(const QString& text) {
    return said(word::AsSaid, {text});
}

}  // namespace

std::optional<SendKind> Restore::sendKind() const {
    switch (row.ID) {
        case 0:
            return SendKind::Clock;
        case 1:
            return SendKind::Brightness;
        case 2:
            return SendKind::Hours;
        case 4:
        case 5:
            return SendKind::Program;
        default:
            return std::nullopt;
    }
}

ProgramKind Restore::programKind() const {
    return row.ID == 3 || row.ID == 5 ? ProgramKind::OnDuty : ProgramKind::Normal;
}

bool readRestore(const HistoryStore& store, const HistoryStore::Row& row, const DataHome& home, Restore* out,
                 Said* error) {
    if (!store.ok())
        return fail(error, asSaid(store.error()));
    const RestorePlan recorded = planRestore(store, row);
    const QString send = QString::number(row.Bianhao);
    if (row.ID < 0 || row.ID > 5)
        return fail(error, said(word::RestoreUnknownKind, {send, QString::number(row.ID)}));
    Restore r;
    r.row = row;
    r.serials = recorded.serials();
    // One row marked Master is enough for the whole send to count as synchronised.
    for (const HistoryStore::SnRow& sn : recorded.sn)
        r.synchronised = r.synchronised || sn.Master;
    r.synTime = recorded.synTime;
    if (recorded.hasBright) {
        // The values a settings file may hold for them, as where it is read.
        const bool duty = row.ID == 5;
        const IntKey& mode = duty ? keys::Sbrightauto : keys::brightauto;
        const IntKey& level = duty ? keys::Sbright : keys::bright;
        const HistoryStore::BrightRow& b = recorded.bright;
        if (b.Brightauto < mode.min || b.Brightauto > mode.max || b.Bright < level.min ||
            b.Bright > level.max)
            return fail(error, said(word::RestoreBrightnessRange,
                                    {send, QString::number(b.Brightauto), QString::number(b.Bright)}));
        r.brightness = Brightness{b.Brightauto, b.Bright};
    } else if (row.ID == 1) {
        // Only a brightness record must carry a brightness; the other kinds go on without one, and
        // applyRestore then skips that step.
        return fail(error, said(word::RestoreNoBrightness, {send}));
    }
    // Kinds 2 and 4 fill weekly, kinds 3 and 5 fill special, so at most one of the two is set;
    // applyRestore relies on this when it picks which one to write.
    if (row.ID == 2 || row.ID == 4) {
        // A snapshot of another length has its fields shifted.
        WeeklySchedule w;
        if (recorded.weekly.size() != WeeklySchedule::kSnapshotLength || !w.loadSnapshot(recorded.weekly))
            return fail(error, said(word::RestoreNoHours, {send, recorded.weekly}));
        if (Said why = w.invalidField(); !why.isEmpty())
            return fail(error, said(word::RestoreField, {send}, {std::move(why)}));
        r.weekly = w;
    }
    if (row.ID == 3 || row.ID == 5) {
        SpecialDays d;
        QString why;
        // The 87 characters are six dates of 10, twelve times of 2 and three flags (60 + 24 + 3).
        if (recorded.special.size() != SpecialDays::kSnapshotLength ||
            !d.loadSnapshot(recorded.special, &why))
            return fail(error, said(word::RestoreNoSpecialDays, {send}));
        if (Said invalid = d.invalidField(); !invalid.isEmpty())
            return fail(error, said(word::RestoreField, {send}, {std::move(invalid)}));
        r.special = d;
    }
    if (row.ID == 4 || row.ID == 5) {
        if (recorded.programPath.isEmpty())
            return fail(error, said(word::RestoreNoProgram, {send}));
        r.programPath = openHistoryPath(home.root(), recorded.programPath);
        program_file::Content content;
        QString why;
        if (!program_file::read(r.programPath, home.root(), &content, &why))
            return fail(error, said(word::RestoreProgramUnreadable, {send, r.programPath, why}));
        r.program = std::move(content);
    }
    *out = std::move(r);
    return true;
}

bool applyRestore(const Restore& r, const DataHome& home, EditorState* editor, Said* error) {
    // The files go first, so a failure here returns with the settings and the editor still
    // untouched.
    if (QString why; r.program && !program_file::writeFiles(*r.program, &why))
        return fail(error, asSaid(why));
    const QString settings = home.settingsPath();
    // The flag is true for kind 5 alone, the same test readRestore uses to choose the on-duty
    // ranges; programKind() is OnDuty for kind 3 as well, so it would not be enough by itself.
    if (r.brightness && !restoreBrightness(settings, r.programKind() == ProgramKind::OnDuty && r.kind() == 5,
                                           r.brightness->level, r.brightness->mode))
        return fail(error, said(word::RestoreBrightnessNotWritten, {settings}));
    if (r.weekly || r.special) {
        IniFile ini = home.settings().open();
        if (!(r.weekly ? r.weekly->writeSettings(ini) : r.special->writeSettings(ini)))
            return fail(error, said(r.weekly ? word::RestoreHoursNotWritten : word::RestoreSpecialNotWritten,
                                    {settings}));
    }
    if (r.program && editor) {
        const ProgramKind kind = r.programKind();
        // Pending edits are discarded only when the editor is on the kind being replaced; on the
        // other kind they are not touched.
        if (editor->kind == kind)
            discardPending(*editor);
        installProgram(*r.program, kind, *editor);
    }
    return true;
}

}  // namespace lc
