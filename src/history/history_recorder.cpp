// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/history_recorder.h"

#include "settings/ini_options.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

namespace lc {

// Turns a send into a history record, and a record back into what a restore needs. recordSend()
// derives the kind, then writes the List row, the details of that kind and the planned steps in
// one transaction; planRestore() switches on the same kind to read the details back. Kind 3,
// special days alone, is not produced by historyKind() but is still read. restoreBrightness()
// works on the settings file, apart from the store.
int historyKind(SendKind sendKind, ProgramKind programKind) {
    switch (sendKind) {
        case SendKind::Clock:
            return 0;
        case SendKind::Brightness:
            return 1;
        case SendKind::Hours:
            return 2;
        case SendKind::Program:
            break;
    }
    return programKind == ProgramKind::OnDuty ? 5 : 4;
}

qint64 recordSend(HistoryStore& store, const SendToRecord& send, const QString& homeRoot,
                  const std::function<bool(const QString& path, QString* error)>& saveCopy, QString* error) {
    // For failures after begin(): the rollback takes back the List row and every detail written so
    // far.
    auto fail = [&](const QString& why) {
        store.rollback();
        if (error)
            *error = why;
        return qint64(-1);
    };
    // No transaction is open yet if this fails, so there is nothing for fail() to roll back.
    if (!store.ok() || !store.begin()) {
        if (error)
            *error = store.error();
        return -1;
    }
    const int kind = historyKind(send.sendKind, send.programKind);
    // The new row's number ties the details to it and names the program copy, so this row comes
    // first.
    const qint64 b = store.newRecord(kind, send.name, send.now);
    if (b < 0)
        return fail(store.error());
    const bool duty = send.programKind == ProgramKind::OnDuty;
    const QString when = QLocale::system().toString(send.now, QLocale::ShortFormat);
    bool ok = true;
    // addSn() stands before && ok, so each target is tried even after a failure, and one failure
    // still fails the whole record.
    auto snRows = [&] {
        for (const QString& s : send.targets)
            ok = store.addSn(b, s, true, send.synchronised) && ok;
    };
    switch (kind) {
        case 0:
            ok = store.addSynTime(b, when) && ok;
            snRows();
            break;
        case 1:
            ok = store.addBright(b, send.brightness.level, send.brightness.mode, false) && ok;
            snRows();
            break;
        case 2:
            ok = store.addNormalTimePeriod(b, send.weeklySnapshot) && ok;
            snRows();
            break;
        default: {
            if (duty)
                ok = store.addSpecialTimePeriod(b, send.specialSnapshot) && ok;
            else
                ok = store.addNormalTimePeriod(b, send.weeklySnapshot) && ok;
            // The duty flag picks the table: Bright2 for an on-duty program, Bright for a normal
            // one. planRestore() must choose alike, or it finds no brightness.
            ok = store.addBright(b, send.brightness.level, send.brightness.mode, duty) && ok;
            snRows();
            ok = store.addSynTime(b, when) && ok;
            // The copy first: a record never names a file that is not there.
            const QString folder = QDir(homeRoot).filePath(QStringLiteral("temp"));
            // Record 17 gets temp/17.db under homeRoot; numbers differ, so sends do not share a
            // copy.
            const QString copy = QDir(folder).filePath(QStringLiteral("%1.db").arg(b));
            if (!QDir().mkpath(folder) || !QFileInfo(folder).isDir())
                return fail(
                    QStringLiteral("the program copy cannot be kept: %1 is not a folder").arg(folder));
            QString why;
            if (saveCopy && !saveCopy(copy, &why))
                return fail(QStringLiteral("the program copy cannot be kept: %1").arg(why));
            ok = store.addProgram(b, copy) && ok;
            break;
        }
    }
    // addOutcome() joins the open transaction, so the steps are kept or dropped with the record.
    if (!send.steps.empty())
        ok = ok && store.addOutcome(b, send.steps);
    if (!ok || !store.commit())
        return fail(store.error());
    return b;
}

QStringList RestorePlan::serials() const {
    QStringList out;
    for (const auto& r : sn)
        out << r.Sn;
    return out;
}

// In a List row, Bianhao is the record's number and ID its kind, while the detail tables hold that
// number in their ID column. Fields the kind does not use keep their defaults.
RestorePlan planRestore(const HistoryStore& store, const HistoryStore::Row& row) {
    RestorePlan p;
    p.bianhao = row.Bianhao;
    p.kind = row.ID;
    p.sn = store.sn(row.Bianhao);
    switch (row.ID) {
        case 0:
            p.synTime = store.synTime(row.Bianhao);
            break;
        case 1:
            // hasBright tells a stored level of 0 from a record without a brightness row.
            p.hasBright = store.bright(row.Bianhao, false, &p.bright);
            break;
        case 2:
            p.weekly = store.normalTimePeriod(row.Bianhao);
            break;
        case 3:
            p.special = store.specialTimePeriod(row.Bianhao);
            break;
        case 4:
        case 5:
            p.synTime = store.synTime(row.Bianhao);
            p.hasBright = store.bright(row.Bianhao, row.ID == 5, &p.bright);
            if (row.ID == 4)
                p.weekly = store.normalTimePeriod(row.Bianhao);
            else
                p.special = store.specialTimePeriod(row.Bianhao);
            p.programPath = store.program(row.Bianhao);
            break;
        default:
            break;
    }
    return p;
}

bool restoreBrightness(const QString& settingsPath, bool onDuty, int level, int mode) {
    TIniOptions image;
    // Loaded first because saving rewrites whole sections: the keys not set below are to keep the
    // file's values.
    image.LoadFromFile(settingsPath);
    image.setInteger(onDuty ? u"brightSbrightauto" : u"brightbrightauto", mode);
    image.setInteger(onDuty ? u"brightSbright" : u"brightbright", level);
    return image.SaveToFile(settingsPath);
}

}  // namespace lc
