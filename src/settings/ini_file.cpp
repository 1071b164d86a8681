// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/ini_file.h"

#include "settings/file_writes.h"

#include <QElapsedTimer>
#include <QLockFile>
#include <QTemporaryFile>
#include <QThread>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <limits>

namespace lc {

namespace {

// Windows-1252 code points for bytes 0x80..0x9F; the undefined bytes map to
// the C1 control of the same value, as Windows does.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

QString decodeCp1252(const QByteArray& bytes) {
    QString out;
    out.resize(bytes.size());
    QChar* dst = out.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        // The table covers only 0x80 to 0x9F; any other byte already equals its code point. Byte
        // 0x80 reads kCp1252High[0] and gives U+20AC, while 0xE9 stays U+00E9. Each byte has a
        // result, so this decoding cannot fail and can serve as the fallback.
        dst[i] = (b >= 0x80 && b < 0xA0) ? QChar(kCp1252High[b - 0x80]) : QChar(b);
    }
    return out;
}

QStringView trimmed(QStringView s) {
    return s.trimmed();
}

// The section name of a header line "[name]", or a null view.
QStringView headerName(QStringView line) {
    QStringView t = trimmed(line);
    // A null view means "no header here". "[]" is still a header: its name is empty but not null,
    // which is why callers test isNull() and not isEmpty(). Text after the first ']' is ignored.
    if (t.size() < 2 || t.front() != u'[')
        return {};
    const qsizetype close = t.indexOf(u']');
    if (close < 0)
        return {};
    return trimmed(t.mid(1, close - 1));
}

bool isComment(QStringView t) {
    return t.startsWith(u';');
}

// Splits a key line; false for blank lines, comments, headers and lines
// without '='.
bool splitKeyLine(QStringView line, QStringView* key, QStringView* value) {
    QStringView t = trimmed(line);
    if (t.isEmpty() || isComment(t) || t.front() == u'[')
        return false;
    // The first '=' splits the line, so "a=b=c" gives key "a" and value "b=c". Both results are
    // views into the caller's line and are good only while that text lives unchanged.
    const qsizetype eq = t.indexOf(u'=');
    if (eq <= 0)
        return false;
    *key = trimmed(t.left(eq));
    if (key->isEmpty())
        return false;
    // Spaces are trimmed before the quotes go, so quoted text keeps its inner blanks: k=" x "
    // reads as x with a space on each side.
    QStringView v = trimmed(t.mid(eq + 1));
    // The profile functions drop one pair of matching surrounding quotes.
    if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front())
        v = v.mid(1, v.size() - 2);
    *value = v;
    return true;
}

}  // namespace

// Tries strict UTF-8 first and falls back to Windows-1252 for the whole line on any error.
// Stateless makes a sequence cut off at the end count as an error too: the bytes 63 E9 are not
// UTF-8, so they decode as "cé".
QString decodeTextLine(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    return utf8.hasError() ? decodeCp1252(bytes) : text;
}

QString textFileProblem(const QByteArray& bytes) {
    // Tested before the zero bytes, since UTF-16 text usually holds some and would otherwise be
    // reported as binary data. An empty result means the bytes can be parsed.
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
        return QStringLiteral("it is UTF-16 text, not UTF-8 or Windows-1252");
    if (bytes.contains('\0'))
        return QStringLiteral("it holds binary data");
    return {};
}

bool clearReadOnly(const QString& path) {
    QFileInfo info(path);
    // For a missing file the question becomes whether its folder would let one be made.
    if (!info.exists())
        return QFileInfo(info.absolutePath()).isWritable();
    if (info.isWritable())
        return true;
    QFile file(path);
    if (!file.setPermissions(file.permissions() | QFileDevice::WriteOwner | QFileDevice::WriteUser))
        return false;
    // Asked through a new QFileInfo, because `info` may still hold the permissions it cached
    // before the change.
    return QFileInfo(path).isWritable();
}

IniFile::IniFile(QString path) : path_(std::move(path)) {
#ifdef Q_OS_WIN
    newline_ = QStringLiteral("\r\n");
#else
    newline_ = QStringLiteral("\n");
#endif
    QFileInfo info(path_);
    if (!info.exists() && !info.isSymLink())
        return;
    if (!info.isFile()) {
        problem_ = QStringLiteral("it is not a file");
        return;
    }
    if (info.size() > kMaxFileSize) {
        problem_ = QStringLiteral("it is larger than %1 MiB").arg(kMaxFileSize / (1024 * 1024));
        return;
    }
    QFile file(path_);
    bool opened = file.open(QIODevice::ReadOnly);
#ifdef Q_OS_WIN
    // While another program replaces it, Windows opens it for nobody, for a
    // moment: tried again for up to a second.
    for (int attempt = 0; !opened && attempt < 50; ++attempt) {
        QThread::msleep(20);
        opened = file.open(QIODevice::ReadOnly);
    }
#endif
    if (!opened) {
        problem_ = QStringLiteral("it cannot be read (%1)").arg(file.errorString());
        return;
    }
    // Read at its size (a buffer of the largest size allowed would be made
    // at every read), and on to its end should it have grown since.
    QByteArray bytes;
    bytes.reserve(qMin(file.size(), kMaxFileSize) + 1);
    for (;;) {
        const QByteArray chunk = file.read(qMin<qint64>(64 * 1024, kMaxFileSize + 1 - bytes.size()));
        if (chunk.isEmpty())
            break;
        bytes += chunk;
        if (bytes.size() > kMaxFileSize)
            break;
    }
    if (bytes.size() > kMaxFileSize) {
        problem_ = QStringLiteral("it is larger than %1 MiB").arg(kMaxFileSize / (1024 * 1024));
        return;
    }
    parse(bytes);
}

IniFile IniFile::fromBytes(const QByteArray& bytes) {
    // With no path the constructor returns at its missing-file test, so only the platform's line
    // break is set before the bytes are parsed.
    IniFile ini{QString()};
    if (bytes.size() > kMaxFileSize)
        ini.problem_ = QStringLiteral("it is larger than %1 MiB").arg(kMaxFileSize / (1024 * 1024));
    else
        ini.parse(bytes);
    return ini;
}

void IniFile::parse(const QByteArray& bytes) {
    problem_ = textFileProblem(bytes);
    if (!problem_.isEmpty())
        return;
    loaded_ = true;
    // Lines the program adds end as the file's own do (an operator's file
    // made on Linux stays LF on Windows, and CR LF on Linux); a file without
    // one takes the system's.
    if (bytes.contains("\r\n"))
        newline_ = QStringLiteral("\r\n");
    else if (bytes.contains('\n'))
        newline_ = QStringLiteral("\n");
    // Lines end at LF, CR LF or a lone CR; each keeps its own bytes. Each
    // is decoded alone (a file may mix encodings), at once when the whole
    // file is UTF-8: then so is every line of it.
    const bool allUtf8 = bytes.isValidUtf8();
    qsizetype start = 0;
    const qsizetype n = bytes.size();
    while (start < n) {
        qsizetype end = start;
        while (end < n && bytes[end] != '\n' && bytes[end] != '\r')
            ++end;
        qsizetype next = end;
        if (next < n && bytes[next] == '\r')
            ++next;
        if (next < n && bytes[next] == '\n' && (next == end || bytes[next - 1] == '\r'))
            ++next;
        if (next == end && end < n)
            ++next;
        QString text = allUtf8 ? QString::fromUtf8(bytes.constData() + start, end - start)
                               : decodeTextLine(bytes.mid(start, end - start));
        if (start == 0 && text.startsWith(QChar(0xFEFF))) {
            text.remove(0, 1);
            bom_ = true;
        }
        lines_.push_back({text, bytes.mid(start, next - start), false});
        start = next;
    }
    index();
}

// Inserting shifts the line numbers held by the index, so it is rebuilt each time. The returned
// reference is good only until the next insertion.
IniFile::Line& IniFile::insertLine(size_t at, const QString& text) {
    // The line before a new one must end with a line break.
    if (at > 0 && at == lines_.size()) {
        Line& last = lines_[at - 1];
        // A changed line is left out because save() gives it a break itself when its raw part is
        // empty.
        if (!last.changed && !last.raw.endsWith('\n') && !last.raw.endsWith('\r'))
            last.raw += newline_.toUtf8();
    }
    const auto line = lines_.insert(lines_.begin() + qsizetype(at), Line{text, {}, true});
    index();
    return *line;
}

void IniFile::index() {
    // Rebuilds both lookups from lines_. Sections hold line numbers, so this must run after lines
    // are added or moved. Lines before the first header belong to no section and are not found by
    // lookups.
    sections_.clear();
    sectionByName_.clear();
    for (size_t i = 0; i < lines_.size(); ++i)
        if (!headerName(lines_[i].text).isNull()) {
            if (!sections_.empty())
                sections_.back().end = int(i);
            // The end is exclusive. It is set to the end of the file for now and pulled back when
            // the next header turns up.
            sections_.push_back({int(i), int(lines_.size()), {}});
        }
    // Walked backwards: QHash::insert replaces, so the first of each name
    // is the one that stays.
    for (int s = int(sections_.size()) - 1; s >= 0; --s) {
        Section& section = sections_[size_t(s)];
        sectionByName_.insert(headerName(lines_[size_t(section.header)].text).toString().toCaseFolded(), s);
        // Backwards for the same reason: with x=1 followed by x=2 in a section, x=1 is inserted
        // last and is the one read and written.
        for (int i = section.end - 1; i > section.header; --i) {
            QStringView k, v;
            if (splitKeyLine(lines_[size_t(i)].text, &k, &v))
                section.keys.insert(k.toString().toCaseFolded(), i);
        }
    }
}

const IniFile::Section* IniFile::sectionAt(int headerLine) const {
    // The binary search relies on index() adding sections in rising order of header line. The
    // pointer returned dies with the next index().
    const auto it = std::lower_bound(sections_.begin(), sections_.end(), headerLine,
                                     [](const Section& s, int line) { return s.header < line; });
    return it != sections_.end() && it->header == headerLine ? &*it : nullptr;
}

// Returns the header's line number, not its place in sections_, or -1. Names are case-folded here
// just as index() stored them; the two must stay alike.
int IniFile::findSection(QStringView section) const {
    const int s = sectionByName_.value(section.toString().toCaseFolded(), -1);
    return s < 0 ? -1 : sections_[size_t(s)].header;
}

int IniFile::sectionEnd(int headerLine) const {
    const Section* s = sectionAt(headerLine);
    // For a line that is no header, the end leaves an empty range after it.
    return s ? s->end : headerLine + 1;
}

int IniFile::findKey(int headerLine, QStringView key) const {
    const Section* s = sectionAt(headerLine);
    return s ? s->keys.value(key.toString().toCaseFolded(), -1) : -1;
}

QString IniFile::readString(QStringView section, QStringView key, const QString& def) const {
    const int h = findSection(section);
    if (h < 0)
        return def;
    const int line = findKey(h, key);
    if (line < 0)
        return def;
    QStringView k, v;
    // Cannot fail: index() records only lines that splitKeyLine accepted. A key with an empty
    // value therefore gives an empty text, not `def`.
    splitKeyLine(lines_[line].text, &k, &v);
    return v.toString();
}

// Accepts an optional sign, then decimal digits, or hexadecimal after '$' or "0x". "-$10" gives
// -16. On failure *out is left untouched.
bool IniFile::parseInteger(QStringView text, int* out) {
    QStringView t = text.trimmed();
    bool negative = false;
    if (!t.isEmpty() && (t.front() == u'-' || t.front() == u'+')) {
        negative = t.front() == u'-';
        t = t.mid(1);
    }
    int base = 10;
    if (t.startsWith(u'$')) {
        base = 16;
        t = t.mid(1);
    } else if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        base = 16;
        t = t.mid(2);
    }
    if (t.isEmpty())
        return false;
    qint64 value = 0;
    for (QChar c : t) {
        int d;
        if (c >= u'0' && c <= u'9')
            d = c.unicode() - u'0';
        else if (base == 16 && c >= u'a' && c <= u'f')
            d = c.unicode() - u'a' + 10;
        else if (base == 16 && c >= u'A' && c <= u'F')
            d = c.unicode() - u'A' + 10;
        else
            return false;
        value = value * base + d;
        // Checked at each digit so that a long run of digits cannot overflow the 64-bit value.
        if (value > std::numeric_limits<quint32>::max())
            return false;
    }
    // "$FFFFFFFF" is 4294967295 here and becomes -1. The same number in decimal is left alone and
    // refused by the range test below.
    if (base == 16 && !negative && value > std::numeric_limits<int>::max())
        value -= (qint64(1) << 32);  // hexadecimal covers the whole 32-bit pattern
    if (negative)
        value = -value;
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return false;
    *out = static_cast<int>(value);
    return true;
}

int IniFile::readInteger(QStringView section, QStringView key, int def) const {
    const QString text = readString(section, key, QString());
    int value;
    // A missing key arrives as an empty text, which does not parse, so missing and malformed
    // values both give `def`.
    return parseInteger(text, &value) ? value : def;
}

int IniFile::readInteger(QStringView section, QStringView key, int def, int min, int max) const {
    // The default is bounded as well: a `def` of 0 with a `min` of 1 returns 1. `min` must not
    // exceed `max`.
    return qBound(min, readInteger(section, key, def), max);
}

bool IniFile::readBool(QStringView section, QStringView key, bool def) const {
    // Any number but 0 is true. Words such as "true" are not numbers and give the default.
    return readInteger(section, key, def ? 1 : 0) != 0;
}

bool IniFile::hasKey(QStringView section, QStringView key) const {
    const int h = findSection(section);
    return h >= 0 && findKey(h, key) >= 0;
}

bool IniFile::hasSection(QStringView section) const {
    return findSection(section) >= 0;
}

// Lists the entries in file order and keeps repeated keys, where readString sees only the first.
// If the section name itself is repeated, only its first section is listed.
std::vector<std::pair<QString, QString>> IniFile::entries(QStringView section) const {
    std::vector<std::pair<QString, QString>> out;
    const int h = findSection(section);
    if (h < 0)
        return out;
    const int end = sectionEnd(h);
    for (int i = h + 1; i < end; ++i) {
        QStringView k, v;
        if (splitKeyLine(lines_[i].text, &k, &v))
            out.emplace_back(k.toString(), v.toString());
    }
    return out;
}

QStringList IniFile::readSection(QStringView section) const {
    QStringList out;
    for (const auto& [k, v] : entries(section))
        out << (k + u'=' + v);
    return out;
}

QStringList IniFile::readKeys(QStringView section) const {
    QStringList out;
    for (const auto& [k, v] : entries(section))
        out << k;
    return out;
}

QStringList IniFile::sectionNames() const {
    QStringList out;
    // Walks the lines and not sectionByName_, so file order, spelling and repeated names are kept.
    for (const Line& l : lines_) {
        QStringView name = headerName(l.text);
        if (!name.isNull())
            out << name.toString();
    }
    return out;
}

bool IniFile::canHoldName(QStringView name) {
    for (const QChar c : name)
        if (c == u'\r' || c == u'\n' || c == u'=' || c == u'[' || c == u']')
            return false;
    return !name.trimmed().startsWith(u';');
}

bool IniFile::writeString(QStringView section, QStringView key, const QString& value) {
    if (!problem_.isEmpty() || key.trimmed().isEmpty() || !canHoldName(section) || !canHoldName(key)) {
        refused_ = true;  // a grouped write reports it at its end
        return false;
    }
    // Line breaks would split the entry into garbage lines.
    QString clean = value;
    clean.replace(u'\r', u' ').replace(u'\n', u' ');
    const QString before = readString(section, key, QString());
    const bool existed = hasKey(section, key);
    if (existed && before == clean)
        return updateDepth_ > 0 ? true : (dirty_ ? save() : true);
    apply(section, key, clean);
    pending_.push_back({{section.toString(), key.toString()}, clean});
    dirty_ = true;
    return updateDepth_ > 0 ? true : save();
}

void IniFile::apply(QStringView section, QStringView key, const QString& clean) {
    int h = findSection(section);
    if (h < 0) {
        if (!lines_.empty() && !lines_.back().text.trimmed().isEmpty())
            insertLine(lines_.size(), QString());
        insertLine(lines_.size(), u'[' + section.toString() + u']');
        insertLine(lines_.size(), key.toString() + u'=' + clean);
        return;
    }
    const int line = findKey(h, key);
    if (line >= 0) {
        QStringView k, v;
        splitKeyLine(lines_[line].text, &k, &v);
        const QString text = k.toString() + u'=' + clean;
        if (text == lines_[line].text)
            return;
        Line& l = lines_[line];
        l.text = text;
        if (!l.changed) {
            // The line keeps its own line break.
            const qsizetype body = l.raw.size() - (l.raw.endsWith("\r\n")                           ? 2
                                                   : (l.raw.endsWith('\n') || l.raw.endsWith('\r')) ? 1
                                                                                                    : 0);
            l.raw = l.raw.mid(body);
            l.changed = true;
        }
        return;
    }
    // Append after the last non-blank line of the section.
    int at = sectionEnd(h);
    while (at > h + 1 && lines_[at - 1].text.trimmed().isEmpty())
        --at;
    insertLine(size_t(at), key.toString() + u'=' + clean);
}

bool IniFile::writeInteger(QStringView section, QStringView key, int value) {
    return writeString(section, key, QString::number(value));
}

bool IniFile::writeBool(QStringView section, QStringView key, bool value) {
    return writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void IniFile::beginUpdate() {
    // Groups may nest; only the outermost one forgets earlier refusals.
    if (updateDepth_++ == 0)
        refused_ = false;
}

bool IniFile::endUpdate() {
    // save() stands first so that the accepted values are written even when another was refused;
    // the result is still false then. An inner endUpdate neither saves nor reports, and returns
    // true.
    if (updateDepth_ > 0 && --updateDepth_ == 0 && dirty_)
        return save() && !refused_;
    return updateDepth_ > 0 || !refused_;
}

bool IniFile::save() {
    writeError_.clear();
    if (!problem_.isEmpty()) {
        writeError_ = problem_;
        return false;
    }
    QFileInfo info(path_);
    // A read-only file stays untouched, as with the profile functions.
    if (info.exists() && !info.isWritable()) {
        writeError_ = QStringLiteral("%1: read-only").arg(path_);
        return false;
    }
    if (!QDir().mkpath(info.absolutePath())) {
        writeError_ = QStringLiteral("%1: the folder cannot be made").arg(path_);
        return false;
    }
    // One writer at a time; the writes go onto the file as it is now.
    QLockFile lock(path_ + QStringLiteral(".lock"));
    // A folder where no file can be made (a portable install) takes no
    // lock: its file is written in place. Only there: on Windows a lock
    // file another writer is just removing cannot be made either, for a
    // moment, and is said the same way; it is waited for while the folder
    // takes files, and still refused at the end of the wait it is a
    // failure, never a write beside another writer's.
    QElapsedTimer waiting;
    waiting.start();
    bool locked = lock.tryLock(kLockWaitMs);
    bool folderTakesFiles = true;
    while (!locked && lock.error() == QLockFile::PermissionError &&
           (folderTakesFiles =
                QTemporaryFile(info.absolutePath() + QStringLiteral("/.lock-probe-XXXXXX")).open()) &&
           waiting.elapsed() < kLockWaitMs) {
        QThread::msleep(10);
        locked = lock.tryLock(int(qMax<qint64>(0, kLockWaitMs - waiting.elapsed())));
    }
    if (!locked && (lock.error() != QLockFile::PermissionError || folderTakesFiles)) {
        writeError_ =
            lock.error() == QLockFile::LockFailedError || lock.error() == QLockFile::PermissionError
                ? QStringLiteral("%1: another program has been writing it for %2 s (lock %3.lock)")
                      .arg(path_)
                      .arg(kLockWaitMs / 1000)
                      .arg(path_)
                // No room for the lock file: none for the file either.
                : QStringLiteral("%1: the lock file %1.lock cannot be made (is the disk full?)").arg(path_);
        return false;
    }
    if (!reload(&writeError_))
        return false;
    for (const auto& [where, value] : pending_)
        apply(where.first, where.second, value);
    QByteArray bytes;
    for (size_t i = 0; i < lines_.size(); ++i) {
        const Line& l = lines_[i];
        if (!l.changed) {
            bytes += l.raw;
            continue;
        }
        // A written line: UTF-8, with the line break it had (or the file's).
        if (i == 0 && bom_)
            bytes += "\xEF\xBB\xBF";
        bytes += l.text.toUtf8();
        bytes += l.raw.isEmpty() ? newline_.toUtf8() : l.raw;
    }
    if (!writeFileReplacing(path_, bytes, &writeError_))
        return false;
    pending_.clear();
    dirty_ = false;
    loaded_ = true;
    return true;
}

bool IniFile::reload(QString* error) {
    // Reads the file through the constructor, with all its checks; if it has a problem, this
    // object's lines stay as they were. A file deleted meanwhile loads as empty, so save() makes
    // it anew from the pending entries alone.
    IniFile now(path_);
    if (!now.problem_.isEmpty()) {
        *error = QStringLiteral("%1: %2").arg(path_, now.problem_);
        return false;
    }
    // The lines and both lookups move together, since the lookups hold positions in these very
    // lines. pending_ and dirty_ are left alone for save().
    lines_ = std::move(now.lines_);
    sections_ = std::move(now.sections_);
    sectionByName_ = std::move(now.sectionByName_);
    newline_ = now.newline_;
    bom_ = now.bom_;
    return true;
}

}  // namespace lc
