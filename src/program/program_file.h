// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "program/date_windows.h"
#include "program/program_item.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

namespace lc {

class Settings;

// Program files: SQLite databases with one table `items` of 36 columns, one
// record per item, stored in descending slot order (the first record is the
// last item). Pictures are whole BMP files, one per stored cross style.
namespace program_file {

inline constexpr QStringView kTable = u"items";
// Styles of Picture1 … Picture10 (CF0 is not stored).
const QStringList& pictureStyles();
// The 36 column names in order.
const QStringList& columnNames();
// The 1 × 1 black placeholder bitmap (what 1.bmp holds).
const QByteArray& placeholderBitmap();

// Limits that keep a hostile file from costing more than a program can hold.
inline constexpr qint64 kMaxPictureBytes = 4 * 1024 * 1024;
inline constexpr int kMaxTextLength = 1000;
inline constexpr qint64 kMaxProgramFileBytes = 256 * 1024 * 1024;

// One stored record, column by column.
struct Record {
    QString index;
    QString caption;
    QString text;
    QString dirtext;
    int inmode = 0;
    int outmode = 0;
    int inspeed = 0;
    int stoptime = 0;
    int outspeed = 0;
    QString time;
    QString name;
    int showlab = 0;
    int fontsize = 0;
    int fontbold = 0;
    int fontitalic = 0;
    int fontunderline = 0;
    int Font5x7 = 0;
    std::vector<QByteArray> pictures;  // 10
    QString TimeSect;
    int Bright = 0;
    int flag = 0;
    QString date_time;
    QString dates;
    QString datee;
    int Ctimeflag = 0;
    bool isyesorno = false;
    int GB_HDID = 0;
};

// What a save needs beside the program.
struct SaveContext {
    ProgramKind kind = ProgramKind::Normal;
    QString TimeSect;  // the schedule snapshot of the program kind
    uint8_t Ctimeflag = 1;
    bool isyesorno = false;
    int currentFamily = 0;               // GB_HDID of on-duty items
    int bitmapCounter = 0;               // its low byte goes into outmode of text items
    const Settings* settings = nullptr;  // Bright is read from it for every record
};

// The record item i of a program saves as (pictures read from its bitmap files).
Record recordFor(const ProgramItem& item, int i, const TheDateAndTime& windows, const SaveContext& ctx);
// The records a program saves as, in slot order (item 0 first).
std::vector<Record> recordsFor(const ProgramTable& table, const TheDateAndTime& windows,
                               const SaveContext& ctx);
// Writes the program to `path` through a temporary file in the same folder
// renamed over the target, so a failed save leaves the old file whole.
// Text items' records get the bitmap counter in their outmode, as stored
// (the table itself is left as it is).
bool save(const QString& path, const ProgramTable& table, const TheDateAndTime& windows,
          const SaveContext& ctx, QString* error);
// Writes records as they are (tests and tools build odd files with it).
bool writeRecords(const QString& path, const std::vector<Record>& recordsInSlotOrder, QString* error);

// What a program file holds, read into a fresh program.
struct Content {
    ProgramTable table;      // slots 0..count-1
    TheDateAndTime windows;  // the entries of the read slots
    int entries = 0;         // first record's index + 1
    QString TimeSect;
    int Bright = 0;
    uint8_t Ctimeflag = 1;
    bool isyesorno = false;
    int bitmapCounter = -1;  // the last text item's outmode, -1 without text items
    bool hasTextItems = false;
    // Files to write when the program is taken over: the per-style bitmaps
    // of text items (placeholder where a picture was not a BMP) and their
    // base bitmaps, all inside the data home.
    std::vector<std::pair<QString, QByteArray>> files;
};

// Reads a program file. Fails with a clear message on a missing,
// non-SQLite, wrong-schema, empty or malformed file; never writes.
// Item bitmap paths are rebuilt inside homeRoot from the file-name part of
// the stored path only.
bool read(const QString& path, const QString& homeRoot, Content* content, QString* error);
// Reads the raw records in file order (for inspection); a file with more
// than maxRecords rows is refused. Never writes beside the file.
bool readRecords(const QString& path, std::vector<Record>* records, QString* error, int maxRecords = 45);
// The records of a program file as read() takes them: at least one, the
// first with a valid position; refused with read()'s messages otherwise.
bool readProgramRecords(const QString& path, std::vector<Record>* records, QString* error);

// Takes a read program over: writes its files into the home and the
// brightness pair of the program kind into the settings.
bool writeFiles(const Content& content, QString* error);

}  // namespace program_file

// The folder of a program kind and cross family: Data1 or Data2, then FP,
// GB or HD for families 0, 1, 2 (none for 3).
QString programFolder(ProgramKind kind, int family);
QString familyFolder(int family);

}  // namespace lc
