// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

namespace lc {

// An INI document read with the semantics of the Windows private-profile
// functions: section and key names are case-insensitive, the first matching
// section and key win, a missing file or key yields the caller's default.
//
// Two programs (the window and ledcrossctl) may write one file at once: a
// save holds the file's lock file (<file>.lock, waited on for a bounded
// time), reads the file again and makes this object's writes on what it
// holds now, so no program loses another's keys.
//
// The file is read once when the object is made (nothing is cached beyond the
// object's life: make one per group of reads) and every write goes to disk at
// once. Lines are decoded one by one: UTF-8 where a line is valid UTF-8,
// Windows-1252 where it is not. A write changes the written key's line (as
// UTF-8) and nothing else: every other line keeps its bytes. Malformed lines
// are skipped, never fatal. A file that cannot be a settings file (a folder,
// binary or UTF-16 content, over the size limit, unreadable) is reported by
// problem(): readers get their defaults and writes are refused, so it is
// never clobbered.
class IniFile {
public:
    // Files larger than this are treated as unreadable: readers get their
    // defaults and writes are refused so the file is not clobbered.
    static constexpr qint64 kMaxFileSize = 32 * 1024 * 1024;
    // How long a write waits for another program's write of the same file.
    static constexpr int kLockWaitMs = 10000;

    explicit IniFile(QString path);
    // A document from bytes, with no file behind it (writes fail).
    static IniFile fromBytes(const QByteArray& bytes);

    const QString& path() const { return path_; }
    // True when the file existed and could be read.
    bool loaded() const { return loaded_; }
    // Why an existing file cannot be used as a settings file; empty when it
    // can (or when it does not exist yet).
    const QString& problem() const { return problem_; }
    // Why the last write did not reach the file (empty after a good one).
    const QString& writeError() const { return writeError_; }

    QString readString(QStringView section, QStringView key, const QString& def) const;
    int readInteger(QStringView section, QStringView key, int def) const;
    // The same, kept within [min, max]: a stored number outside is clamped.
    int readInteger(QStringView section, QStringView key, int def, int min, int max) const;
    bool readBool(QStringView section, QStringView key, bool def) const;
    bool hasKey(QStringView section, QStringView key) const;
    bool hasSection(QStringView section) const;
    // Every key line of the section as "key=value", in file order.
    QStringList readSection(QStringView section) const;
    // The key names of the section, in file order.
    QStringList readKeys(QStringView section) const;
    QStringList sectionNames() const;
    // Every key of the section with its value, in file order.
    std::vector<std::pair<QString, QString>> entries(QStringView section) const;

    // Each write updates the document and saves it immediately; false when
    // the file could not be written (read-only file, unwritable folder, …).
    // Refused (false) for a section or key the file cannot hold (see
    // canHoldName); line breaks in a value become spaces.
    bool writeString(QStringView section, QStringView key, const QString& value);
    // Whether a section or key name reads back as written: no line break,
    // no "=", "[" or "]", and no leading ";" (a comment line).
    static bool canHoldName(QStringView name);
    bool writeInteger(QStringView section, QStringView key, int value);
    bool writeBool(QStringView section, QStringView key, bool value);

    // Collect writes and save them once; ends with the result of the save.
    void beginUpdate();
    bool endUpdate();

    // Integer parsing as the settings readers do it: optional sign, decimal
    // digits, or hexadecimal with "$" or "0x"; anything else is invalid.
    static bool parseInteger(QStringView text, int* out);

private:
    struct Line {
        QString text;          // the decoded line without its terminator
        QByteArray raw;        // the line's bytes as read, terminator included
        bool changed = false;  // written again: saved as text + newline in UTF-8
    };
    Line& insertLine(size_t at, const QString& text);
    void parse(const QByteArray& bytes);
    int findSection(QStringView section) const;          // line index of the header, or -1
    int sectionEnd(int headerLine) const;                // first line after the section
    int findKey(int headerLine, QStringView key) const;  // line index of the key, or -1
    // Where each section and key is, names case-folded, first ones winning:
    // a language file of thousands of lines answers each look-up at once.
    // Built with the lines and again whenever a line is added.
    struct Section {
        int header = 0;  // line of the header
        int end = 0;     // first line after the section
        QHash<QString, int> keys;
    };
    void index();
    const Section* sectionAt(int headerLine) const;
    std::vector<Section> sections_;      // in file order
    QHash<QString, int> sectionByName_;  // the first section of each name
    bool save();
    // The document's lines from the file as it is now.
    bool reload(QString* error);
    // A write to the document's lines, without saving.
    void apply(QStringView section, QStringView key, const QString& value);

    QString path_;
    // The writes since the last save, replayed on the file as it is then.
    std::vector<std::pair<std::pair<QString, QString>, QString>> pending_;
    std::vector<Line> lines_;
    QString newline_;
    bool loaded_ = false;
    bool bom_ = false;  // the file starts with a UTF-8 byte-order mark
    QString problem_;
    QString writeError_;
    int updateDepth_ = 0;
    bool dirty_ = false;
    bool refused_ = false;  // a write of the current group was refused
};

// Decodes one line's bytes: UTF-8 when they are valid UTF-8, else
// Windows-1252.
QString decodeTextLine(const QByteArray& bytes);
// Why bytes cannot be a text file of ours (NUL bytes, a UTF-16 byte-order
// mark); empty when they can.
QString textFileProblem(const QByteArray& bytes);

// Clears the read-only state of a file (adds the owner's write permission).
// True when the file is writable afterwards; a missing file counts as
// writable when its folder is.
bool clearReadOnly(const QString& path);

}  // namespace lc
