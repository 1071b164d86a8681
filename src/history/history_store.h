// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QString>

#include <atomic>
#include <functional>
#include <optional>
#include <vector>
#include "history/send_result.h"
#include "i18n/words.h"

class QSqlDatabase;

namespace lc {

// The history of sends: SQLite file history.db in the data home with the
// tables List, Bright, Bright2, NormalTimePeriod, SpecialTimePeriod,
// Program, Sn and SYNtime (columns in their fixed positions), and beside
// them Outcome (how each step of each cross ended), CrossResult (what each
// cross's part came to, kept in line with Outcome as its rows are written),
// KeptUpTo (the last Outcome row CrossResult is in line with) and
// CrossVersion. Created when missing (only ever as a regular file); a file
// without CrossResult, or with Outcome rows written past KeptUpTo (by an
// older program), gets them on opening. Every statement binds its values.
// Record numbers are 64-bit.
class HistoryStore {
public:
    static constexpr QStringView kFileName = u"history.db";

    struct Row {
        qint64 Bianhao = 0;
        int ID = 0;
        QString Datatime;
        QString Name;
    };
    struct SnRow {
        QString Sn;
        bool SnSelect = false;
        bool Master = false;
    };
    struct BrightRow {
        int Bright = 0;      // level
        int Brightauto = 0;  // mode
    };
    // How one step of one cross ended (codes as the send layer writes them).
    struct OutcomeRow {
        QString Sn;
        QString Step;
        int Item = 0;
        QString Result;
        int Answer = -1;
        int Expected = -1;
        QString Detail;
    };
    // A firmware version read from a cross.
    struct VersionRow {
        QString Sn;
        QString Datatime;
        QString Version;
    };

    // How much of the file is checked when it opens: all of it, so that a
    // damaged file is said at once; or only what is read, as it is read (a
    // reader that streams every record: damage it meets ends the read with
    // an error); or, for a writer that adds rows, all of it only when the
    // file has free pages that a write could take again (a damaged list of
    // them could hand out a page still in use): a history only ever added
    // to grows at its end, and damage elsewhere is left for the next
    // reader that checks it whole.
    enum class Check { Whole, AsRead, Writing };
    // What tells one state of the file from another (its size, its times,
    // its journal's): a reader that found the file sound whole need not
    // check it whole again while this stays the same. Empty when missing.
    static QString fileState(const QString& path);
    // When an older file is brought up to what this program keeps (see
    // above): on opening, or Later, by upgrade() (the history window, whose
    // opening must not wait for it: such a store reads the older file as
    // it is).
    enum class Upgrade { Now, Later };
    explicit HistoryStore(const QString& path, Check check = Check::Whole, Upgrade upgrade = Upgrade::Now);
    // Brings an older file, just found sound whole, up to what this program
    // keeps, on a connection of its own (any thread); stopped, and left as
    // it was, once `stop` is set. False when it was not (or could not be).
    static bool upgrade(const QString& path, const std::atomic_bool* stop);
    // The whole file checked, on a connection of its own (any thread):
    // nothing when sound, else why not, for the caller to say in its
    // language. Ends early, as sound, once `stop` is set.
    static Said checkWhole(const QString& path, const std::atomic_bool* stop = nullptr);
    ~HistoryStore();
    HistoryStore(const HistoryStore&) = delete;
    HistoryStore& operator=(const HistoryStore&) = delete;

    bool ok() const { return ok_; }
    const QString& error() const { return error_; }
    // Whether a row can be added now: one is written and taken back, so
    // that a file, folder or disk that would refuse it refuses here (for
    // what must not happen unless it can be recorded). False with error().
    bool canWrite();

    // "select * from List order by Bianhao desc"; nothing when the table
    // cannot be read (error() then says why).
    std::optional<std::vector<Row>> list() const;
    // A new record, its name kept as given. Returns the new
    // Bianhao, or -1 (error() says why).
    qint64 newRecord(int kind, const QString& name, const QDateTime& when);
    // Groups the writes of one record: all of them stay, or none.
    bool begin();
    bool commit();
    void rollback();
    bool addNormalTimePeriod(qint64 id, const QString& time1);
    bool addSpecialTimePeriod(qint64 id, const QString& time1);
    bool addBright(qint64 id, int level, int mode, bool onDuty);
    bool addSn(qint64 id, const QString& serial, bool select, bool master);
    bool addSynTime(qint64 id, const QString& when);
    bool addProgram(qint64 id, const QString& path);
    // The outcome of a send, written after it in one transaction (with what
    // each cross's part came to).
    bool addOutcome(qint64 id, const std::vector<OutcomeRow>& rows);
    // How one step of a send ended, as it ends: the first row of that step
    // still unfinished takes the result (one row added when there is none).
    // One small transaction of its own, so that a send cut off keeps what
    // was done.
    bool setOutcomeStep(qint64 id, const OutcomeRow& row);
    // A version read from a cross (the version query, an upgrade).
    bool addVersion(const QString& serial, const QDateTime& when, const QString& version);

    std::vector<SnRow> sn(qint64 id) const;
    bool bright(qint64 id, bool onDuty, BrightRow* out) const;
    // With several rows, the last one wins.
    QString normalTimePeriod(qint64 id) const;
    QString specialTimePeriod(qint64 id) const;
    QString program(qint64 id) const;
    QString synTime(qint64 id) const;
    // Empty when the send left no outcome (it was cut short, or is older).
    std::vector<OutcomeRow> outcome(qint64 id) const;
    // What each cross's part of the send came to, as kept.
    SendResult result(qint64 id) const;
    // Every record, newest first, with its crosses and what the send came
    // to: one pass over three ordered reads, whatever the size of the
    // history. False when it cannot be read (error() says why; the records
    // visited before stay visited).
    using Visit = std::function<void(const Row&, const std::vector<SnRow>&, const SendResult&)>;
    bool walk(const Visit& visit) const;
    // One page of the same walk: the records numbered below `before`, newest
    // first, at most `limit` of them (-1: all), each with its rows. Returns
    // how many were visited, or -1 (error() says why).
    int walkPage(qint64 before, int limit, const Visit& visit) const;
    // Every version read, oldest first.
    std::vector<VersionRow> versions() const;

    // The eight deletes in their order; then every file under the temp
    // folder (recursively) is removed, the folders stay.
    bool deleteAll(const QString& tempFolder);

private:
    // Whether every table a send writes can take its rows: columns an
    // older file lacks added to this program's own tables; else why not.
    static Said fitShape(QSqlDatabase& db);
    // The records numbered below `before`, newest first, at most `limit`
    // (-1: all); how many, or -1 (error() says why).
    int walkList(qint64 before, int limit, const std::function<void(const Row&)>& visit) const;
    bool exec(const QString& statement, const QVariantList& values);
    // What the crosses of record `id` came to, from its Outcome rows.
    bool keepResult(qint64 id);
    // CrossResult brought in line with Outcome rows written past KeptUpTo;
    // false when the file cannot take it (read-only): results are then
    // made from the Outcome rows as they are read.
    bool catchUp(bool checked, const std::atomic_bool* stop = nullptr);
    // Runs `writes` inside the caller's group of writes, or as a group of
    // their own: all stay, or none.
    bool grouped(const std::function<bool()>& writes);
    // KeptUpTo set to the last Outcome row.
    bool markKept();
    QString connection_;
    bool ok_ = false;
    bool kept_ = false;  // CrossResult is in line with Outcome
    mutable QString error_;
};

// The outcome the rows of one record describe (rows this program does not
// know are skipped).
Outcome outcomeOf(const std::vector<HistoryStore::OutcomeRow>& rows);

}  // namespace lc
