#pragma once

#include <QDateTime>
#include <QString>
#include <vector>

namespace lc {

// The history of sends: SQLite file history.db in the data home with the
// tables List, Bright, Bright2, NormalTimePeriod, SpecialTimePeriod,
// Program, Sn and SYNtime (columns in their fixed positions). Created when
// missing. Every statement binds its values.
class HistoryStore {
public:
    static constexpr QStringView kFileName = u"history.db";

    struct Row {
        int Bianhao = 0;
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

    explicit HistoryStore(const QString& path);
    ~HistoryStore();
    HistoryStore(const HistoryStore&) = delete;
    HistoryStore& operator=(const HistoryStore&) = delete;

    bool ok() const { return ok_; }
    const QString& error() const { return error_; }

    // "select * from List order by Bianhao desc".
    std::vector<Row> list() const;
    // A new record; apostrophes are removed from the name. Returns the new
    // Bianhao, or -1 (error() says why).
    int newRecord(int kind, const QString& name, const QDateTime& when);
    bool addNormalTimePeriod(int id, const QString& time1);
    bool addSpecialTimePeriod(int id, const QString& time1);
    bool addBright(int id, int level, int mode, bool onDuty);
    bool addSn(int id, const QString& serial, bool select, bool master);
    bool addSynTime(int id, const QString& when);
    bool addProgram(int id, const QString& path);

    std::vector<SnRow> sn(int id) const;
    bool bright(int id, bool onDuty, BrightRow* out) const;
    // With several rows, the last one wins.
    QString normalTimePeriod(int id) const;
    QString specialTimePeriod(int id) const;
    QString program(int id) const;
    QString synTime(int id) const;

    // The eight deletes in their order; then every file under the temp
    // folder (recursively) is removed, the folders stay.
    bool deleteAll(const QString& tempFolder);

private:
    bool exec(const QString& statement, const QVariantList& values);
    QString connection_;
    bool ok_ = false;
    QString error_;
};

}  // namespace lc
