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

bool fail(QString* error, const QString& why) {
    if (error)
        *error = why;
    return false;
}

}  // namespace

std::optional<SendKind> Restore::sendKind() const {
    switch (row.ID) {
    case 0: return SendKind::Clock;
    case 1: return SendKind::Brightness;
    case 2: return SendKind::Hours;
    case 4:
    case 5: return SendKind::Program;
    default: return std::nullopt;
    }
}

ProgramKind Restore::programKind() const {
    return row.ID == 3 || row.ID == 5 ? ProgramKind::OnDuty : ProgramKind::Normal;
}

bool readRestore(const HistoryStore& store, const HistoryStore::Row& row, const DataHome& home, Restore* out,
                 QString* error) {
    if (!store.ok())
        return fail(error, store.error());
    const RestorePlan recorded = planRestore(store, row);
    const QString send = QStringLiteral("send %1").arg(row.Bianhao);
    if (row.ID < 0 || row.ID > 5)
        return fail(error, QStringLiteral("%1 is of an unknown kind (%2)").arg(send).arg(row.ID));
    Restore r;
    r.row = row;
    r.serials = recorded.serials();
    for (const HistoryStore::SnRow& sn : recorded.sn)
        r.synchronised = r.synchronised || sn.Master;
    r.synTime = recorded.synTime;
    if (recorded.hasBright) {
        // The values a settings file may hold for them, as where it is read.
        const bool duty = row.ID == 5;
        const IntKey& mode = duty ? keys::Sbrightauto : keys::brightauto;
        const IntKey& level = duty ? keys::Sbright : keys::bright;
        const HistoryStore::BrightRow& b = recorded.bright;
        if (b.Brightauto < mode.min || b.Brightauto > mode.max || b.Bright < level.min || b.Bright > level.max)
            return fail(error, QStringLiteral("%1 recorded a brightness out of range (mode %2, level %3)")
                                   .arg(send).arg(b.Brightauto).arg(b.Bright));
        r.brightness = Brightness{b.Brightauto, b.Bright};
    } else if (row.ID == 1) {
        return fail(error, QStringLiteral("%1 recorded no brightness").arg(send));
    }
    if (row.ID == 2 || row.ID == 4) {
        // A snapshot of another length has its fields shifted.
        WeeklySchedule w;
        if (recorded.weekly.size() != WeeklySchedule::kSnapshotLength || !w.loadSnapshot(recorded.weekly))
            return fail(error, QStringLiteral("%1 recorded no opening hours that can be restored (\"%2\")")
                                   .arg(send, recorded.weekly));
        if (const Said why = w.invalidField(); !why.isEmpty())
            return fail(error, QStringLiteral("%1: %2").arg(send, words(why)));
        r.weekly = w;
    }
    if (row.ID == 3 || row.ID == 5) {
        SpecialDays d;
        QString why;
        if (recorded.special.size() != SpecialDays::kSnapshotLength || !d.loadSnapshot(recorded.special, &why))
            return fail(error, QStringLiteral("%1 recorded no special days that can be restored").arg(send));
        if (const Said invalid = d.invalidField(); !invalid.isEmpty())
            return fail(error, QStringLiteral("%1: %2").arg(send, words(invalid)));
        r.special = d;
    }
    if (row.ID == 4 || row.ID == 5) {
        if (recorded.programPath.isEmpty())
            return fail(error, QStringLiteral("%1 recorded no program").arg(send));
        r.programPath = openHistoryPath(home.root(), recorded.programPath);
        program_file::Content content;
        QString why;
        if (!program_file::read(r.programPath, home.root(), &content, &why))
            return fail(error,
                        QStringLiteral("%1: its program copy %2 cannot be read: %3").arg(send, r.programPath, why));
        r.program = std::move(content);
    }
    *out = std::move(r);
    return true;
}

bool applyRestore(const Restore& r, const DataHome& home, EditorState* editor, QString* error) {
    if (r.program && !program_file::writeFiles(*r.program, error))
        return false;
    const QString settings = home.settingsPath();
    if (r.brightness &&
        !restoreBrightness(settings, r.programKind() == ProgramKind::OnDuty && r.kind() == 5, r.brightness->level,
                           r.brightness->mode))
        return fail(error, QStringLiteral("the brightness could not be written to %1").arg(settings));
    if (r.weekly || r.special) {
        IniFile ini = home.settings().open();
        if (!(r.weekly ? r.weekly->writeSettings(ini) : r.special->writeSettings(ini)))
            return fail(error, QStringLiteral("the %1 could not be written to %2")
                                   .arg(r.weekly ? QStringLiteral("opening hours") : QStringLiteral("special days"),
                                        settings));
    }
    if (r.program && editor) {
        const ProgramKind kind = r.programKind();
        if (editor->kind == kind)
            discardPending(*editor);
        installProgram(*r.program, kind, *editor);
    }
    return true;
}

}  // namespace lc
