// SPDX-License-Identifier: GPL-3.0-or-later
#include "program/program_file.h"

#include "i18n/words.h"
#include "program/sqlite_statement.h"

#include "settings/file_writes.h"

#include "settings/settings.h"
#include "settings/settings_keys.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QUuid>
#include <QtEndian>

#include <sqlite3.h>

namespace lc {

namespace program_file {

// The order is part of the file format: entry 0 belongs to column Picture1, entry 9 to Picture10.
// Saving and reading both go by position, so reordering would attach pictures to the wrong style,
// and the loops over ten pictures depend on the length.
const QStringList& pictureStyles() {
    static const QStringList styles{"LD0", "LD1", "GB0", "GB1", "HD1", "HD2", "HD3", "HD4", "LD5", "FP0"};
    return styles;
}

// The 36 columns of the items table in file order: 17 fields, 10 pictures, 9 more fields. The
// table is created from this list, rows are bound and read by position in it, and a file whose
// columns differ in name or order is refused. A change here must be matched in writeRecords and
// readRecords.
const QStringList& columnNames() {
    static const QStringList names = [] {
        QStringList n{"index",    "caption",  "text",       "dirtext",       "inmode", "outmode",
                      "inspeed",  "stoptime", "outspeed",   "time",          "name",   "showlab",
                      "fontsize", "fontbold", "fontitalic", "fontunderline", "Font5x7"};
        for (int i = 1; i <= 10; ++i)
            n << QStringLiteral("Picture%1").arg(i);
        n << "TimeSect"
          << "Bright"
          << "flag"
          << "date_time"
          << "dates"
          << "datee"
          << "Ctimeflag"
          << "isyesorno"
          << "GB_HDID";
        return n;
    }();
    return names;
}

const QByteArray& placeholderBitmap() {
    // A 1 × 1 black 24-bit BMP.
    static const QByteArray bmp = [] {
        // 14 bytes of file header, 40 of info header and one pixel row: 3 bytes of colour padded
        // to 4, as BMP rows are, which makes 58. The zero fill supplies the black pixel and every
        // header field not set below.
        QByteArray b(58, '\0');
        char* d = b.data();
        d[0] = 'B';
        d[1] = 'M';
        qToLittleEndian<quint32>(58, d + 2);
        qToLittleEndian<quint32>(54, d + 10);
        qToLittleEndian<quint32>(40, d + 14);
        qToLittleEndian<qint32>(1, d + 18);
        qToLittleEndian<qint32>(1, d + 22);
        qToLittleEndian<quint16>(1, d + 26);
        qToLittleEndian<quint16>(24, d + 28);
        qToLittleEndian<quint32>(4, d + 34);
        return b;
    }();
    return bmp;
}

namespace {

// A light structural check: a Windows bitmap header with a sane size and depth.
bool looksLikeBmp(const QByteArray& b) {
    // 54 bytes are the two usual headers together. The test also guarantees that the fixed offsets
    // read below, up to byte 29, lie inside the data.
    if (b.size() < 54 || b.size() > kMaxPictureBytes || !b.startsWith("BM"))
        return false;
    const quint32 header = qFromLittleEndian<quint32>(b.constData() + 14);
    const qint32 w = qFromLittleEndian<qint32>(b.constData() + 18);
    const qint32 h = qFromLittleEndian<qint32>(b.constData() + 22);
    const quint16 bpp = qFromLittleEndian<quint16>(b.constData() + 28);
    const bool depthOk = bpp == 1 || bpp == 4 || bpp == 8 || bpp == 16 || bpp == 24 || bpp == 32;
    // A negative height is valid in a BMP and means rows stored from the top down, so only zero
    // and sizes beyond 65535 either way are refused. The pixel data is not compared with the
    // header.
    return header >= 12 && w > 0 && w <= 65535 && h != 0 && h >= -65535 && h <= 65535 && depthOk;
}

QByteArray loadPicture(const QString& path) {
    QFile f(path);
    // A missing file has size 0 and then fails to open, so it ends in the placeholder like one
    // that is too large. Saving goes on without the picture.
    if (f.size() > kMaxPictureBytes || !f.open(QIODevice::ReadOnly))
        return placeholderBitmap();
    // One byte more than allowed is asked for: if the file grew after the size test, the result is
    // too long and looksLikeBmp refuses it.
    const QByteArray b = f.read(kMaxPictureBytes + 1);
    return looksLikeBmp(b) ? b : placeholderBitmap();
}

// Bounds the work and the memory of every statement on a connection: a file
// made to keep the engine busy or to build huge values stops with an error.
class WorkBound {
public:
    // Without an engine handle the object does nothing, and no limit is set.
    explicit WorkBound(const QSqlDatabase& db) : db_(sqliteHandle(db)) {
        if (!db_)
            return;
        sqlite3_limit(db_, SQLITE_LIMIT_LENGTH, int(kMaxPictureBytes * 2));
        // The engine keeps `this` for its callbacks. The object must therefore stay at its
        // address, hence no copies, and must be destroyed before the connection is closed.
        sqlite3_progress_handler(db_, kStepsPerCall, &WorkBound::tick, this);
    }
    ~WorkBound() {
        if (db_)
            sqlite3_progress_handler(db_, 0, nullptr, nullptr);
    }
    WorkBound(const WorkBound&) = delete;
    WorkBound& operator=(const WorkBound&) = delete;

private:
    // About 50 million engine steps: a full program reads in well under a
    // hundredth of that.
    static constexpr int kStepsPerCall = 1000;
    // 50,000 calls, one for every 1,000 steps, give the 50 million. The count runs over the whole
    // life of the object, not per statement, so many small statements share the same allowance.
    static constexpr int kMaxCalls = 50000;
    // A non-zero return makes SQLite interrupt the running statement, which then fails with an
    // error.
    static int tick(void* self) { return ++static_cast<WorkBound*>(self)->calls_ > kMaxCalls ? 1 : 0; }
    sqlite3* db_ = nullptr;
    int calls_ = 0;
};

// Why the file's schema is not a program's, or empty: `items` must be a
// plain table, and nothing in the file may run code on a read (views,
// triggers, virtual tables).
QString programSchemaProblem(const QSqlDatabase& db) {
    QSqlQuery q(db);
    // The SQL is trimmed on the left and put in upper case so that the prefix test below does not
    // depend on how the statement was written.
    if (!q.exec(QStringLiteral("SELECT type, name, upper(ltrim(sql)) FROM sqlite_master")))
        return words(said(word::ProgramFileNotSaid, {q.lastError().text()}));
    bool table = false;
    while (q.next()) {
        const QString type = q.value(0).toString();
        const QString name = q.value(1).toString();
        if (type == QLatin1String("view") || type == QLatin1String("trigger"))
            return words(said(word::ProgramFileHoldsCode, {type, name}));
        if (type == QLatin1String("table") &&
            q.value(2).toString().startsWith(QLatin1String("CREATE VIRTUAL")))
            return words(said(word::ProgramFileHoldsVirtual, {name}));
        // SQLite treats table names without regard to case, so "Items" serves as well. The flag is
        // kept while the loop goes on, because a forbidden object may follow the table.
        table = table || (type == QLatin1String("table") &&
                          name.compare(QLatin1String("items"), Qt::CaseInsensitive) == 0);
    }
    // next() returns false both at the end and on an error. Without this test a listing cut short
    // could pass as a complete one.
    if (q.lastError().isValid())
        return words(said(word::ProgramFileNotSaid, {q.lastError().text()}));
    return table ? QString() : words(word::ProgramFileNoItemsTable);
}

QString stemOf(const QString& basePath) {
    // Cuts the four characters of ".bmp" without checking that they are there: "Texte.3.bmp" gives
    // "Texte.3", and a path shorter than four characters gives an empty string.
    return basePath.left(qMax<qsizetype>(0, basePath.size() - 4));
}

// A database connection that is closed and removed with the object.
class Connection {
public:
    // Qt keeps connections in a registry by name. A random name lets several program files be open
    // at once without one replacing another.
    explicit Connection(const QString& path, bool readOnly)
        : name_(QStringLiteral("lc-program-") + QUuid::createUuid().toString(QUuid::Id128)) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
        db.setDatabaseName(path);
        if (readOnly)
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        ok_ = db.open();
        if (!ok_)
            error_ = db.lastError().text();
        else  // a damaged page is an error, never cells read from past its end
            QSqlQuery(db).exec(QStringLiteral("PRAGMA cell_size_check=ON"));
    }
    ~Connection() {
        {
            // The inner block ends the life of this handle before removeDatabase, since Qt warns
            // and leaves queries unusable when a connection is removed while in use. Queries made
            // by callers must be gone by then too, so declare them after the Connection.
            QSqlDatabase db = QSqlDatabase::database(name_, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(name_);
    }
    // The false argument keeps Qt from opening the connection again if it could not be opened or
    // has been closed.
    QSqlDatabase db() const { return QSqlDatabase::database(name_, false); }
    bool ok() const { return ok_; }
    const QString& error() const { return error_; }

private:
    QString name_;
    bool ok_ = false;
    QString error_;
};

QString createStatement() {
    QStringList cols;
    for (const QString& c : columnNames()) {
        // INTEGER is the default; only pictures and the listed texts differ. "name" is among the
        // texts although it holds a number, because recordFor writes it as a string.
        QString type = QStringLiteral("INTEGER");
        if (c.startsWith(QLatin1String("Picture")))
            type = QStringLiteral("BLOB");
        else if (QStringList{"index", "caption", "text", "dirtext", "time", "name", "TimeSect", "date_time",
                             "dates", "datee"}
                     .contains(c))
            type = QStringLiteral("TEXT");
        // The quotes are required: "index" is an SQL keyword.
        cols << QStringLiteral("\"%1\" %2 NOT NULL").arg(c, type);
    }
    return QStringLiteral("CREATE TABLE items (%1)").arg(cols.join(QStringLiteral(", ")));
}

}  // namespace

Record recordFor(const ProgramItem& it, int i, const TheDateAndTime& windows, const SaveContext& ctx) {
    Record r;
    r.index = QString::number(i);
    r.caption = it.caption;
    if (it.datastring.isEmpty())
        r.text = QStringLiteral("Texte");
    else if (it.datastring.trimmed().isEmpty())
        r.text = QStringLiteral("NULL");
    else
        r.text = it.datastring;
    r.dirtext = it.dirstr.isEmpty() ? r.text : it.dirstr;
    r.inmode = it.inmodeint;
    // For a text item this column carries the low byte of the bitmap counter instead of an exit
    // effect, and read() takes the counter back from it. A counter of 300 is stored as 44, and -1
    // as 255.
    r.outmode = kind::isText(it.nameint) ? (ctx.bitmapCounter & 0xFF) : it.outmodeint;
    // Two fields share one column; read() separates them again with decodeInspeed.
    r.inspeed = encodeInspeed(it.inspeed, it.Check_BB);
    r.stoptime = it.stoptime;
    r.outspeed = it.outspeed;
    // The sense is inverted in the file: "0" means the item is played, "1" that it is left out.
    r.time = it.included ? QStringLiteral("0") : QStringLiteral("1");
    r.name = QString::number(it.nameint);
    r.showlab = it.showlab;
    r.fontsize = it.fontsize;
    r.fontbold = it.fontbold;
    r.fontitalic = it.fontItalic;
    r.fontunderline = it.fontunderline;
    r.Font5x7 = it.Font5x7;
    // Each record gets exactly one picture per style. For a text item with base "Texte.3.bmp" the
    // first is read from "Texte.3_LD0.bmp"; a missing or unusable file gives the placeholder, and
    // other kinds get placeholders throughout.
    for (const QString& style : pictureStyles())
        r.pictures.push_back(kind::isText(it.nameint)
                                 ? loadPicture(stemOf(it.dirstr) + u'_' + style + QStringLiteral(".bmp"))
                                 : placeholderBitmap());
    r.TimeSect = ctx.TimeSect;
    // Bright is read again for every record, as the settings may change.
    int mode = 1, level = 1;
    if (ctx.settings) {
        const IniFile ini = ctx.settings->open();
        const bool duty = ctx.kind == ProgramKind::OnDuty;
        const IntKey& m = duty ? keys::Sbrightauto : keys::brightauto;
        const IntKey& l = duty ? keys::Sbright : keys::bright;
        mode = readKey(ini, m);
        level = readKey(ini, l);
    }
    // Mode goes in the upper part and level in the lower four bits: mode 1 with level 5 gives 21.
    // Without settings both stay 1, which gives 17.
    r.Bright = mode * 16 + level;
    r.flag = windows.flag[size_t(i)];
    r.date_time = windowBytesToHex(windows.date_time[size_t(i)]);
    r.dates = windows.dates[size_t(i)].isEmpty() ? QStringLiteral("NO") : windows.dates[size_t(i)];
    r.datee = windows.datee[size_t(i)].isEmpty() ? QStringLiteral("NO") : windows.datee[size_t(i)];
    r.Ctimeflag = ctx.Ctimeflag;
    r.isyesorno = ctx.isyesorno;
    // In the on-duty program every item takes the family of the current crosses; in the normal
    // program each item keeps its own.
    r.GB_HDID = ctx.kind == ProgramKind::OnDuty ? ctx.currentFamily : it.GBHDarray;
    return r;
}

std::vector<Record> recordsFor(const ProgramTable& table, const TheDateAndTime& windows,
                               const SaveContext& ctx) {
    std::vector<Record> out;
    // Bounded by the array as well as by count, so a count too large cannot read past the slots.
    // The records come out in slot order; writeRecords turns them round.
    for (int i = 0; i < table.count && i < ProgramTable::kSlots; ++i)
        out.push_back(recordFor(table.items[size_t(i)], i, windows, ctx));
    return out;
}

bool writeRecords(const QString& path, const std::vector<Record>& records, QString* error) {
    // The file a link leads to is replaced, and only a regular file.
    QString why;
    // An empty result means the target is refused, with the reason in `why`. Nothing has been
    // created at that point.
    const QString destination = writeTarget(path, &why);
    if (destination.isEmpty()) {
        if (error)
            *error = words(said(word::ProgramCannotSave, {why}));
        return false;
    }
    const QFileInfo target(destination);
    if (!QDir().mkpath(target.absolutePath())) {
        if (error)
            *error = words(said(word::ProgramNoFolder, {target.absolutePath()}));
        return false;
    }
    // The new file is built beside its destination so that it can take its place within one
    // folder. The random part keeps two saves of the same program apart, as in
    // ".week.db.1a2b3c4d.tmp".
    const QString temp = target.absolutePath() + QStringLiteral("/.") + target.fileName() +
                         QStringLiteral(".%1.tmp").arg(QUuid::createUuid().toString(QUuid::Id128).left(8));
    // A leftover of the same name would be opened as an existing database, and creating the table
    // in it would fail.
    QFile::remove(temp);
    bool ok = false;
    {
        // The block closes the connection before the file is moved into place. Some systems refuse
        // to replace or rename a file that is still open.
        Connection c(temp, false);
        if (!c.ok()) {
            why = c.error();
        } else {
            QSqlDatabase db = c.db();
            QSqlQuery q(db);
            // No rollback journal is needed: on failure the whole temporary file is thrown away.
            // The single transaction keeps all the rows in one commit.
            ok = q.exec(QStringLiteral("PRAGMA journal_mode=OFF")) && q.exec(createStatement()) &&
                 db.transaction();
            QStringList marks;
            // One mark for each column. The INSERT names no columns, so the values below must be
            // bound exactly in the order of columnNames().
            for (int i = 0; i < columnNames().size(); ++i)
                marks << QStringLiteral("?");
            const QString insert = QStringLiteral("INSERT INTO items VALUES (%1)").arg(marks.join(u','));
            // Descending slot order: the last item is the first record.
            for (auto it = records.rbegin(); ok && it != records.rend(); ++it) {
                const Record& r = *it;
                QSqlQuery ins(db);
                ins.prepare(insert);
                for (const QVariant& v :
                     {QVariant(r.index), QVariant(r.caption), QVariant(r.text), QVariant(r.dirtext),
                      QVariant(r.inmode), QVariant(r.outmode), QVariant(r.inspeed), QVariant(r.stoptime),
                      QVariant(r.outspeed), QVariant(r.time), QVariant(r.name), QVariant(r.showlab),
                      QVariant(r.fontsize), QVariant(r.fontbold), QVariant(r.fontitalic),
                      QVariant(r.fontunderline), QVariant(r.Font5x7)})
                    ins.addBindValue(v);
                // A record with fewer than ten pictures is filled up with placeholders. A missing
                // value would shift every later column.
                for (int p = 0; p < 10; ++p)
                    ins.addBindValue(p < int(r.pictures.size()) ? r.pictures[size_t(p)]
                                                                : placeholderBitmap());
                for (const QVariant& v :
                     {QVariant(r.TimeSect), QVariant(r.Bright), QVariant(r.flag), QVariant(r.date_time),
                      QVariant(r.dates), QVariant(r.datee), QVariant(r.Ctimeflag),
                      QVariant(r.isyesorno ? 1 : 0), QVariant(r.GB_HDID)})
                    ins.addBindValue(v);
                // A failure ends the loop through `ok` and keeps this statement's own message,
                // which is gone once `ins` is destroyed.
                ok = ins.exec();
                if (!ok)
                    why = ins.lastError().text();
            }
            if (ok)
                ok = db.commit();
            // Reached without a message when the setup or the commit failed. The query is asked
            // first, then the connection, and the general wording below covers an engine that says
            // nothing.
            if (!ok && why.isEmpty())
                why = q.lastError().isValid() ? q.lastError().text() : db.lastError().text();
            if (!ok && why.trimmed().isEmpty())
                why = words(word::FileNotWritten);
        }
    }
    if (ok) {
        // Only a complete, committed and closed file gets here, so until this call the earlier
        // program file is still whole.
        ok = replaceFile(temp, destination, &why);
        if (ok)
            syncFolder(target.absolutePath());
    }
    if (!ok) {
        // Every failure from opening the temporary file onwards passes here, so no partial file
        // stays beside the program.
        QFile::remove(temp);
        if (error)
            *error = words(said(word::ProgramCannotSaveAt, {path, why}));
    }
    return ok;
}

bool save(const QString& path, const ProgramTable& table, const TheDateAndTime& windows,
          const SaveContext& ctx, QString* error) {
    // The records carry the bitmap counter in a text item's outmode; the
    // program being edited is not changed by saving it.
    return writeRecords(path, recordsFor(table, windows, ctx), error);
}

// Fills `records` in file order, last item first. They are cleared only once the checks and the
// query have succeeded, and a file with too many rows fails after some have been stored, so on
// false the content must not be used.
bool readRecords(const QString& path, std::vector<Record>* records, QString* error, int maxRecords) {
    auto fail = [&](const QString& why) {
        if (error)
            *error = words(said(word::ProgramCannotOpen, {QDir::toNativeSeparators(path), why}));
        return false;
    };
    const QFileInfo file(path);
    if (!file.isFile())
        return fail(file.exists() ? words(word::FileNotAFile) : words(word::FileMissing));
    if (file.size() > kMaxProgramFileBytes)
        return fail(words(word::ProgramFileTooLarge));
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return fail(words(word::FileUnreadable));
    // The signature at the start of an SQLite 3 file is 15 characters and a zero byte. The
    // explicit length is needed because a plain C string would stop before the zero.
    if (f.read(16) != QByteArray("SQLite format 3\0", 16))
        return fail(words(word::ProgramFileNot));
    f.close();

    // A private copy is read: the database engine may write beside the file
    // it opens (journals of a file in WAL mode), never beside the operator's.
    const QTemporaryDir copies;
    const QString copy = copies.filePath(QStringLiteral("program.db"));
    if (!copies.isValid() || !QFile::copy(path, copy))
        return fail(words(word::FileUnreadable));
    // In WAL mode the latest commits may still lie in this side file, and without it the copy
    // could show an older program. SQLite finds it only under the database's own name with "-wal"
    // added. One that is missing or too large is left out.
    if (const QFileInfo wal(path + QStringLiteral("-wal"));
        wal.isFile() && wal.size() <= kMaxProgramFileBytes)
        QFile::copy(wal.filePath(), copy + QStringLiteral("-wal"));
    // Opened for writing although it is only read, since the engine may have to write to bring a
    // WAL database up to date. It works on the copy.
    Connection c(copy, false);
    if (!c.ok())
        return fail(c.error());
    // The file is data, never code: nothing it holds may run on a read.
    const WorkBound bound(c.db());
    // Comes before anything is selected from items, because the mere reading of a view or virtual
    // table could run what the file defines.
    if (const QString why = programSchemaProblem(c.db()); !why.isEmpty())
        return fail(why);
    QSqlQuery info(c.db());
    // Unlike table_info, table_xinfo also lists hidden and generated columns. Field 1 is the name;
    // field 6 is non-zero for such a column.
    if (!info.exec(QStringLiteral("PRAGMA table_xinfo(items)")))
        return fail(words(word::ProgramFileNot));
    QStringList names;
    bool computed = false;
    // Stops after one name more than expected. That 37th name is enough to make the comparison
    // below fail, however many columns the file has.
    while (info.next() && names.size() <= columnNames().size()) {
        names << info.value(1).toString();
        computed = computed || info.value(6).toInt() != 0;  // hidden or generated columns
    }
    if (computed)
        return fail(words(word::ProgramFileComputedColumns));
    // Names, order and letter case must all match, as the values are fetched by position below.
    if (names != columnNames())
        return fail(words(word::ProgramFileColumns));

    // Texts and pictures are bounded in the query itself, so a hostile file
    // cannot make the reader allocate more than a program can hold.
    QStringList select;
    for (const QString& col : columnNames()) {
        const QString q = u'"' + col + u'"';
        // A picture over the limit becomes NULL and arrives as an empty array, which read()
        // replaces with the placeholder. The file is still accepted.
        if (col.startsWith(QLatin1String("Picture")))
            select << QStringLiteral("CASE WHEN length(%1) <= %2 THEN %1 ELSE NULL END")
                          .arg(q)
                          .arg(kMaxPictureBytes);
        else
            select << QStringLiteral(
                          "CASE WHEN typeof(%1) IN ('text','blob') THEN substr(CAST(%1 AS TEXT), 1, %2) "
                          "ELSE %1 END")
                          .arg(q)
                          .arg(kMaxTextLength);
    }
    QSqlQuery q(c.db());
    q.setForwardOnly(true);
    // Row order is insertion order, which puts the last item first as read() expects. One row
    // beyond the limit is asked for so that a file with too many can be told from one that is
    // exactly full.
    if (!q.exec(QStringLiteral("SELECT %1 FROM items ORDER BY rowid LIMIT %2")
                    .arg(select.join(u','), QString::number(maxRecords + 1))))
        return fail(q.lastError().text());
    records->clear();
    while (q.next()) {
        if (int(records->size()) == maxRecords)
            return fail(words(said(word::ProgramFileTooMany, {QString::number(maxRecords)})));
        Record r;
        // Both helpers advance this shared counter, so the order of the assignments below is the
        // column order. Moving one line would shift the fields. A value that is no number reads as
        // 0.
        int col = 0;
        auto text = [&] { return q.value(col++).toString(); };
        auto integer = [&] { return q.value(col++).toInt(); };
        r.index = text();
        r.caption = text();
        r.text = text();
        r.dirtext = text();
        r.inmode = integer();
        r.outmode = integer();
        r.inspeed = integer();
        r.stoptime = integer();
        r.outspeed = integer();
        r.time = text();
        r.name = text();
        r.showlab = integer();
        r.fontsize = integer();
        r.fontbold = integer();
        r.fontitalic = integer();
        r.fontunderline = integer();
        r.Font5x7 = integer();
        for (int p = 0; p < 10; ++p)
            r.pictures.push_back(q.value(col++).toByteArray());
        r.TimeSect = text();
        r.Bright = integer();
        r.flag = integer();
        r.date_time = text();
        r.dates = text();
        r.datee = text();
        r.Ctimeflag = integer();
        r.isyesorno = integer() != 0;
        r.GB_HDID = integer();
        records->push_back(std::move(r));
    }
    return true;
}

namespace {

// The base bitmap of a read text item: only the file-name part of the stored
// path is used, inside the home, and it must name a bitmap.
QString safeBasePath(const QString& homeRoot, const QString& dirtext, int slot) {
    QString name = dirtext;
    // Stored paths may use Windows separators, which other systems do not split on. With them
    // unified, "C:\bitmaps\Texte.3.bmp" comes down to "Texte.3.bmp".
    name.replace(u'\\', u'/');
    name = name.section(u'/', -1);
    // Something must remain before the extension, since stemOf cuts it off. Names starting with a
    // dot or holding a zero character are refused. In their place slot 3 gets
    // "Texte.3_imported.bmp", which differs for each slot.
    const bool usable = name.size() > 4 && name.endsWith(QLatin1String(".bmp"), Qt::CaseInsensitive) &&
                        !name.startsWith(u'.') && !name.contains(QChar(0));
    if (!usable)
        name = QStringLiteral("Texte.%1_imported.bmp").arg(slot);
    return QDir(homeRoot).filePath(name);
}

uint8_t byteOf(int v) {
    // Limits instead of wrapping: 300 becomes 255 and -1 becomes 0, where a plain cast would give
    // 44 and 255.
    return uint8_t(qBound(0, v, 255));
}

}  // namespace

bool readProgramRecords(const QString& path, std::vector<Record>* records, QString* error) {
    if (!readRecords(path, records, error))
        return false;
    auto fail = [&](const QString& why) {
        if (error)
            *error = words(said(word::ProgramCannotOpen, {QDir::toNativeSeparators(path), why}));
        return false;
    };
    if (records->empty())
        return fail(words(word::ProgramFileEmpty));
    bool ok = false;
    // The first record is the last item, so its index is the highest slot of the program. The
    // range test below guarantees that index + 1 items fit the table.
    const int n = records->front().index.trimmed().toInt(&ok);
    if (!ok || n < 0 || n >= ProgramTable::kSlots)
        return fail(words(said(word::ProgramFileBadPosition, {records->front().index})));
    return true;
}

// Builds the program in a local Content and hands it over at the end, so `*content` is untouched
// on failure. Bitmaps are only collected in `files`; writeFiles puts them on the disk.
bool read(const QString& path, const QString& homeRoot, Content* content, QString* error) {
    std::vector<Record> records;
    if (!readProgramRecords(path, &records, error))
        return false;
    const int n = records.front().index.trimmed().toInt();

    Content c;
    c.entries = n + 1;
    // The count comes from the first record's index, not from the number of rows. If rows are
    // missing, the lowest slots keep their default items.
    c.table.count = n + 1;
    for (size_t k = 0; k < records.size(); ++k) {
        // Slots are filled downwards by position. With n = 4, record 0 goes to slot 4 and record 4
        // to slot 0; a sixth record would give -1 and ends the loop. The index of later records is
        // not consulted.
        const int s = n - int(k);
        if (s < 0)
            break;
        const Record& r = records[k];
        ProgramItem& it = c.table.items[size_t(s)];
        it.caption = r.caption;
        it.datastring = r.text == QLatin1String("NULL") ? QStringLiteral(" ") : r.text;
        it.inmodeint = byteOf(r.inmode);
        it.outmodeint = byteOf(r.outmode);
        const DecodedSpeed speed = decodeInspeed(r.inspeed & 0xFF);
        it.inspeed = byteOf(speed.inspeed);
        it.Check_BB = byteOf(speed.checkBB);
        it.stoptime = byteOf(r.stoptime);
        it.outspeed = byteOf(r.outspeed);
        it.showlab = byteOf(r.showlab);
        // Numbers from the file are kept to what the fields can mean.
        it.fontsize = qBound(0, r.fontsize, 17);
        // Only bits 0 and 4 are kept: 0x13 becomes 0x11.
        it.fontbold = r.fontbold & 0x11;
        it.fontItalic = r.fontitalic != 0 ? 1 : 0;
        it.fontunderline = r.fontunderline != 0 ? 1 : 0;
        it.Font5x7 = r.Font5x7 != 0 ? 1 : 0;
        it.GBHDarray = qBound(0, r.GB_HDID, 3);
        it.included = r.time == QLatin1String("0");
        it.nameint = byteOf(r.name.trimmed().toInt());
        // Uses the size as it stands in the file, not the limited one stored above. A text item
        // may get another variant further down.
        if (const auto v = nonTextVariantForFontsize(r.fontsize))
            it.showlab_1 = byteOf(*v);
        // These four values concern the whole program but are repeated in each record. The last
        // record handled decides, which in a complete file is slot 0.
        c.TimeSect = r.TimeSect;
        c.Bright = qBound(0, r.Bright, 255);
        c.Ctimeflag = byteOf(r.Ctimeflag);
        c.isyesorno = r.isyesorno;

        c.windows.flag[size_t(s)] = byteOf(r.flag);
        std::array<uint8_t, TheDateAndTime::kBytes> bytes{};
        windowBytesFromHex(r.date_time, &bytes);
        c.windows.date_time[size_t(s)] = bytes;
        c.windows.dates[size_t(s)] = r.dates;
        c.windows.datee[size_t(s)] = r.datee;
        // Tanswer has no column in the file. It is rebuilt for the slot, and only after the
        // entry's flag, bytes and dates have been stored.
        c.windows.rebuildTanswer(s);

        it.dirstr = QDir(homeRoot).filePath(QString(r.dirtext).replace(u'\\', u'/').section(u'/', -1));
        if (kind::isText(it.nameint)) {
            it.dirstr = safeBasePath(homeRoot, r.dirtext, s);
            const QString stem = stemOf(it.dirstr);
            // Ten styles and ten pictures per record, so each index exists. Picture1 becomes the
            // "_LD0" file, and data that does not look like a bitmap is replaced by the
            // placeholder.
            for (int p = 0; p < pictureStyles().size(); ++p) {
                const QByteArray& pic = r.pictures[size_t(p)];
                c.files.emplace_back(stem + u'_' + pictureStyles()[p] + QStringLiteral(".bmp"),
                                     looksLikeBmp(pic) ? pic : placeholderBitmap());
            }
            // The base bitmap itself is not stored in a program file, so a placeholder takes its
            // name beside the ten style bitmaps.
            c.files.emplace_back(it.dirstr, placeholderBitmap());
            it.english_arabe = it.stoptime;
            // Takes back the counter that recordFor put in this column. When there are several
            // text items, the one in the lowest slot decides.
            c.bitmapCounter = qBound(0, r.outmode, 255);
            c.hasTextItems = true;
            if (const auto v = textVariantForFontsize(r.fontsize))
                it.showlab_1 = byteOf(*v);
        }
    }
    *content = std::move(c);
    return true;
}

bool writeFiles(const Content& content, QString* error) {
    // Stops at the first file that cannot be written; those before it stay on the disk. Without
    // text items the list is empty and the result is true.
    for (const auto& [path, bytes] : content.files) {
        QString why;
        // Working bitmaps: replaced whole, not waited for on the disk.
        if (!writeFileReplacing(path, bytes, &why, Durability::Flushed)) {
            if (error)
                *error = words(said(word::FileCannotWrite, {why}));
            return false;
        }
    }
    return true;
}

}  // namespace program_file

QString familyFolder(int family) {
    switch (family) {
        case 0:
            return QStringLiteral("FP");
        case 1:
            return QStringLiteral("GB");
        case 2:
            return QStringLiteral("HD");
        default:
            // An unknown family gives an empty name, which programFolder takes as "no subfolder".
            return {};
    }
}

QString programFolder(ProgramKind kind, int family) {
    const QString base = kind == ProgramKind::OnDuty ? QStringLiteral("Data2") : QStringLiteral("Data1");
    const QString sub = familyFolder(family);
    // The on-duty program of family 1 lies in "Data2/GB"; a normal program of an unknown family
    // lies in "Data1" itself.
    return sub.isEmpty() ? base : base + u'/' + sub;
}

}  // namespace lc
