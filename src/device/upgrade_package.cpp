// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/upgrade_package.h"

#include "device/commands.h"
#include "device/zip_api.h"
#include "i18n/languages.h"
#include "i18n/words.h"
#include "render/animation_catalogue.h"
#include "settings/crc32.h"
#include "settings/file_writes.h"
#include "settings/ini_file.h"
#include "settings/settings.h"
#include "settings/settings_keys.h"
#include "signing/program_origin.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUuid>
#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <set>

namespace lc::upgrade {

namespace {

// Puts a reason into the message that names the entry. Reasons about a single entry go through
// here, while limits on the archive as a whole are worded separately.
QString entryRefused(const QString& entry, const QString& why) {
    return words(said(word::PackageEntryRefused, {entry, why}));
}

// Why an entry name cannot be unpacked; empty when it can.
QString badName(const QString& raw) {
    // Both separators are read as "/", so "a\..\b" is split and refused just like "a/../b".
    QString name = raw;
    name.replace(u'\\', u'/');
    if (name.isEmpty())
        return words(word::EntryEmptyName);
    if (name.startsWith(u'/'))
        return words(word::EntryAbsolutePath);
    // Tested before the colon rule below, so "C:x" gets the drive letter message rather than the
    // one for a colon.
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
    if (drive.match(name).hasMatch())
        return words(word::EntryDriveLetter);
    // On Windows "a:b" names a stream of the file a.
    if (name.contains(u':'))
        return words(word::EntryColon);
    // Names Windows gives to devices, whatever the extension.
    static const QRegularExpression device(QStringLiteral("^(CON|PRN|AUX|NUL|COM[0-9]|LPT[0-9])(\\..*)?$"),
                                           QRegularExpression::CaseInsensitiveOption);
    // Empty parts are skipped, so the slash that ends a folder name, or a doubled one, is not
    // itself a reason to refuse.
    for (const QString& part : name.split(u'/', Qt::SkipEmptyParts)) {
        if (part == QLatin1String("..") || part == QLatin1String("."))
            return words(said(word::EntryDotPart, {part}));
        // The pattern covers a whole part and any extension: "aux.txt" and "dir/NUL" are refused,
        // while "auxiliary" and "COM10" pass.
        if (device.match(part).hasMatch())
            return words(said(word::EntryDeviceName, {part}));
    }
    // A line break would make one name read as two in the signed list.
    for (QChar c : name)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return words(c.unicode() == 0 ? word::EntryNul : word::EntryControl);
    return {};
}

// One of the program's own files (an entry name with "/" separators; in
// any case, as a file system that ignores case reads it).
bool isProgramEntry(const QString& name) {
    // The slash is part of the test: "APP/x" and the folder entry "app/" count, "application/x"
    // does not.
    return name.startsWith(QLatin1String("app/"), Qt::CaseInsensitive);
}

// An archive entry, as checked before anything is written.
struct Entry {
    // The position in the archive, by which unpackEntry's copy step reopens the entry; the name is
    // not looked up again.
    zip_uint64_t index;
    // With "/" as separator, whatever the archive used; a folder's name keeps its final "/".
    QString name;
    bool directory;
    // The unpacked size the archive declares. It is a claim at this stage: copyEntryData holds the
    // data to it.
    qint64 size;
    // Empty when the archive states no checksum; the comparison after writing then rests on the
    // size alone.
    std::optional<quint32> crc;
    bool executable;
};

// What the entries of an archive add up to while they are checked.
struct EntryTally {
    // One tally is passed to checkEntry for the whole archive, so duplicates and the total are
    // found across entries.
    std::set<QString> folded;  // names as a file system that ignores case sees them
    qint64 total = 0;
};

// Checks entry i of the archive (its name, kind, size and packing) and
// reads it into *out; why it is refused, or empty.
QString checkEntry(const ZipApi* z, zip_t* zip, zip_int64_t i, const PackageLimits& limits, EntryTally* tally,
                   Entry* out) {
    zip_stat_t st;
    z->stat_init(&st);
    if (z->stat_index(zip, zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME))
        return words(said(word::PackageEntryUnreadable, {QString::number(i)}));
    // The name as stored is kept for messages, and the one with "/" is used for paths and
    // comparisons.
    const QString raw = QString::fromUtf8(st.name);
    QString entryName = raw;
    entryName.replace(u'\\', u'/');
    auto refuse = [&](const QString& why) { return entryRefused(raw, why); };
    if (const QString why = badName(raw); !why.isEmpty())
        return refuse(why);
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    bool executable = false;
    // Only entries made on Unix carry a file mode, in the upper 16 bits of the attributes. Entries
    // from other systems skip these tests and are not marked executable.
    if (z->file_get_external_attributes(zip, zip_uint64_t(i), 0, &system, &attributes) == 0 &&
        system == ZIP_OPSYS_UNIX) {
        // Any one of the three execute bits is enough: mode 0100755 & 0111 is 0111, so executable;
        // 0100644 & 0111 is 0, so not.
        executable = (attributes >> 16) & 0111u;
        const unsigned type = (attributes >> 16) & 0170000u;
        if (type == 0120000u)
            return refuse(words(word::EntryLink));
        // A type of 0 means the archive gave permissions without a kind, which is accepted.
        // Otherwise only a regular file (0100000) or a folder (0040000) passes, so devices, pipes
        // and sockets are refused.
        if (type != 0 && type != 0100000u && type != 0040000u)
            return refuse(words(word::EntryNotFileOrFolder));
    }
    const bool directory = entryName.endsWith(u'/');
    // -1 marks a size the archive does not state. Such an entry is refused, since neither the
    // limits nor the later length check would have anything to compare.
    const qint64 size = (st.valid & ZIP_STAT_SIZE) ? qint64(st.size) : -1;
    const qint64 packed = (st.valid & ZIP_STAT_COMP_SIZE) ? qint64(st.comp_size) : -1;
    if (size < 0 || packed < 0)
        return refuse(words(word::EntrySizeUnknown));
    if (size > limits.maxEntryBytes)
        return refuse(
            words(said(word::EntryTooLarge, {QString::number(limits.maxEntryBytes / (1024 * 1024))})));
    // Entries up to 1 MiB are exempt, as small repetitive files pack very well. The division drops
    // the remainder: with a limit of 100, 50 MiB packed into 512 KiB gives 100 and passes, 51 MiB
    // gives 102 and is refused. qMax keeps the message from dividing by zero when the packed size
    // is 0.
    if (size > 1024 * 1024 && (packed == 0 || size / qMax<qint64>(1, packed) > limits.maxRatio))
        return refuse(words(said(word::EntryBomb, {QString::number(size / qMax<qint64>(1, packed))})));
    // The sum is kept over all entries checked so far, so many entries that each pass their own
    // limit can still be refused together.
    tally->total += size;
    if (tally->total > limits.maxTotalBytes)
        return words(said(word::PackageTooLarge, {QString::number(limits.maxTotalBytes / (1024 * 1024))}));
    // Two names equal but for case are one file on Windows: the later
    // would silently replace the earlier.
    if (!tally->folded.insert(entryName.toCaseFolded().chopped(directory ? 1 : 0)).second)
        return refuse(words(word::EntrySameNameButCase));
    // An animation file without content is refused here, before it could reach animationsFor,
    // which takes a file as present once it opens.
    if (!directory && size == 0 && entryName.endsWith(QLatin1String(".txtbin"), Qt::CaseInsensitive))
        return refuse(words(word::EntryEmptyAnimation));
    *out = {zip_uint64_t(i),
            entryName,
            directory,
            size,
            (st.valid & ZIP_STAT_CRC) ? std::optional<quint32>(st.crc) : std::nullopt,
            executable};
    return {};
}

// What the unpacked entries hold, for their signature, and how far the
// unpacking has come.
struct Unpacking {
    // Receives name, size and hash of each unpacked entry except the signature entry;
    // signing::verify compares the signature with it.
    signing::Manifest manifest;
    // Left empty when the archive has no signature entry, which verify is told by a null pointer.
    std::optional<QByteArray> signature;
    bool programFiles = false;
    qint64 total = 0;    // bytes of every entry
    qint64 written = 0;  // bytes written so far
    const CancelToken* cancel = nullptr;
    const std::function<void(int)>* progress = nullptr;

    bool stopped() const { return cancel && cancel->cancelled(); }
    // Multiplies before dividing so that the whole-number share is not lost: 3 MiB of 8 MiB gives
    // 37. It stays within 100 because copyEntryData refuses surplus data before counting it, and
    // total is the sum of the declared sizes.
    void advance(qint64 bytes) {
        written += bytes;
        if (progress && *progress)
            (*progress)(total > 0 ? int(written * 100 / total) : 100);
    }
};

// Copies an entry's data into `out`, checking it holds what the entry
// declares; why not, or empty.
QString copyEntryData(const ZipApi* z, zip_t* zip, const Entry& e, QFile& out, Unpacking* u) {
    // Owned by the pointer, so each of the early returns below closes the entry.
    std::unique_ptr<zip_file_t, ZipFileCloser> in(z->fopen_index(zip, e.index, 0));
    if (!in)
        return entryRefused(e.name, QString::fromUtf8(z->strerror(zip)));
    qint64 written = 0;
    char buffer[64 * 1024];
    for (;;) {
        // Tested once for each buffer of at most 64 KiB, so a cancel takes effect in the middle of
        // a large entry too.
        if (u->stopped())
            return words(word::UnpackStopped);
        const zip_int64_t got = z->fread(in.get(), buffer, sizeof buffer);
        if (got < 0)  // a damaged entry: its CRC or its data
            return entryRefused(e.name, QString::fromUtf8(z->file_strerror(in.get())));
        if (got == 0)
            break;
        written += got;
        // Tested before the write: data beyond the declared size, which the limits were checked
        // against, does not reach the disk.
        if (written > e.size)
            return entryRefused(e.name, words(word::EntryMoreData));
        if (out.write(buffer, got) != got)
            return entryRefused(e.name, words(said(word::EntryNotWrittenSaid, {out.errorString()})));
        u->advance(got);
    }
    // Data that ends early without a read error is caught here; the loop itself only notices too
    // much.
    if (written != e.size)
        return entryRefused(e.name, words(word::EntryLessData));
    // What reached the disk, not what was handed over: a full disk shows
    // at the flush.
    if (!out.flush() || out.error() != QFileDevice::NoError || !syncToDisk(out.handle()))
        return entryRefused(e.name, words(said(word::EntryNotWrittenSaid, {writeFailure(out)})));
    return {};
}

// Writes one entry under `temp` and adds it to what was unpacked; why it
// could not be, or empty.
QString unpackEntry(const ZipApi* z, zip_t* zip, const Entry& e, const QString& temp, Unpacking* u) {
    // Set before anything can fail and for folders too, so a package with just an "app/" folder
    // entry already counts as bringing program files.
    u->programFiles = u->programFiles || isProgramEntry(e.name);
    // The cleaned path must still begin with the temporary folder and a "/". This is a second
    // barrier behind badName, judged on the final path instead of the name. The "/" matters:
    // without it a sibling folder whose name merely starts the same would pass.
    const QString target = QDir::cleanPath(temp + u'/' + e.name);
    if (!target.startsWith(temp + u'/'))
        return entryRefused(e.name, words(word::EntryOutside));
    if (e.directory) {
        if (!QDir().mkpath(target))
            return entryRefused(e.name, words(word::EntryFolderNotMade));
        // Folders are in the manifest as well, with size 0 and the hash of no bytes, so they are
        // part of what the signature is checked against.
        u->manifest.add(e.name, 0, signing::contentHash({}));
        return {};
    }
    // Parent folders are made here because an archive need not list them. The second test catches
    // a file whose name an earlier entry already turned into a folder, as "a/b" followed by "a".
    if (!QDir().mkpath(QFileInfo(target).absolutePath()) || QFileInfo(target).isDir())
        return entryRefused(e.name, words(word::EntryNotWritten));
    {
        QFile out(target);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return entryRefused(e.name, words(said(word::EntryNotWrittenSaid, {out.errorString()})));
        // Closed before the folder is removed (Windows removes no open file).
        if (const QString why = copyEntryData(z, zip, e, out, u); !why.isEmpty())
            return why;
    }
    // The file read back must be the entry.
    QFile back(target);
    // One byte more than declared is asked for, so a file that is too long shows up as a wrong
    // size without being read whole.
    const QByteArray stored = back.open(QIODevice::ReadOnly) ? back.read(e.size + 1) : QByteArray();
    back.close();
    if (stored.size() != e.size || (e.crc && crc32(stored) != *e.crc))
        return entryRefused(e.name, words(word::EntryMismatch));
    // The signature cannot cover itself, so it is kept apart from the manifest. The name must
    // match exactly; in another case the entry is an ordinary file.
    if (e.name == QLatin1String(signing::kSignatureEntry))
        u->signature = stored;
    else
        u->manifest.add(e.name, e.size, signing::contentHash(stored));
    // The archive's executable bits, and only those: never set-user or
    // set-group, whatever the entry says.
    if (e.executable && !QFile::setPermissions(target, QFile::permissions(target) | QFileDevice::ExeOwner |
                                                           QFileDevice::ExeUser | QFileDevice::ExeGroup |
                                                           QFileDevice::ExeOther))
        return entryRefused(e.name, words(word::EntryNotExecutable));
    return {};
}

// Puts the complete folder `temp` in place of <root>/<name> (an earlier
// one is replaced whole); why not, or empty.
QString putInPlace(const QString& temp, const QString& root, const QString& name, QString* final) {
    *final = root + u'/' + name;
    // The earlier folder is moved aside, not deleted, so that it can come back if the next rename
    // fails. The random part keeps it apart from leftovers of other runs.
    const QString old = root + QStringLiteral("/.old-") + QUuid::createUuid().toString(QUuid::Id128).left(12);
    if (QFileInfo::exists(*final) && !QDir().rename(*final, old))
        return words(said(word::PathNotReplaced, {*final}));
    if (!QDir().rename(temp, *final)) {
        // Brings the earlier folder back. When there was none, nothing has the old name and this
        // does nothing. The caller still owns temp and removes it.
        QDir().rename(old, *final);
        return words(said(word::PathNotMade, {*final}));
    }
    // Only reached once the new folder is in place; what happens to the old one no longer changes
    // the result.
    removeTree(old);
    return {};
}

}  // namespace

// Works in three stages: the archive is opened and all its entries checked, they are unpacked into
// a temporary folder, and the signature is judged on what was unpacked. Up to the making of the
// temporary folder errors leave through fail; after it they must leave through abandon, which
// removes that folder first. The earlier package folder is not touched until putInPlace, the last
// step that can fail.
bool unpackPackage(const QString& packagePath, const QString& upgradeRoot, QString* folder, QString* error,
                   const UnpackOptions& options, PackageOrigin* origin) {
    auto fail = [&](const QString& why) {
        if (error)
            *error = words(said(word::PackageRefused, {QDir::toNativeSeparators(packagePath), why}));
        return false;
    };
    // Only the last extension is dropped: "set.2.cross" unpacks to "set.2". Names that begin with
    // a dot are refused, which also keeps packages apart from the ".unpack-" and ".old-" folders
    // beside them.
    const QString name = QFileInfo(packagePath).completeBaseName();
    if (name.isEmpty() || name.startsWith(u'.'))
        return fail(words(word::PackageBadName));
    if (!QFileInfo(packagePath).isFile())
        return fail(words(word::PackageNotAFile));
    QString noLibrary;
    const ZipApi* z = zipApi(&noLibrary);
    if (!z)
        return fail(noLibrary);
    int zipError = 0;
    // ZIP_CHECKCONS has libzip compare the archive's own records with each other and refuse it on
    // a mismatch, ahead of the checks below.
    std::unique_ptr<zip_t, ZipDiscarder> zip(
        z->open(QFile::encodeName(packagePath).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &zipError));
    if (!zip) {
        zip_error_t e;
        z->error_init_with_code(&e, zipError);
        const QString why = QString::fromUtf8(z->error_strerror(&e));
        z->error_fini(&e);
        return fail(words(said(word::PackageNotZip, {why})));
    }

    // Every entry is checked before anything is written.
    const zip_int64_t count = z->get_num_entries(zip.get(), 0);
    if (count < 0 || count > options.limits.maxEntries)
        return fail(words(said(word::PackageTooManyEntries,
                               {QString::number(count), QString::number(options.limits.maxEntries)})));
    // Allocated only after the count has been held to maxEntries, so a huge count in the archive
    // cannot ask for a huge vector.
    std::vector<Entry> entries(static_cast<size_t>(count));
    EntryTally tally;
    for (zip_int64_t i = 0; i < count; ++i)
        if (const QString why = checkEntry(z, zip.get(), i, options.limits, &tally, &entries[size_t(i)]);
            !why.isEmpty())
            return fail(why);

    // Unpacked beside the package folder, renamed into place when complete.
    if (!QDir().mkpath(upgradeRoot))
        return fail(words(said(word::FolderNotMade, {upgradeRoot})));
    // Made absolute because unpackEntry compares cleaned target paths with this prefix.
    const QString root = QDir(upgradeRoot).absolutePath();
    // Placed in the same parent as the final folder, so putInPlace can finish with a plain rename
    // instead of a copy.
    const QString temp =
        root + QStringLiteral("/.unpack-") + QUuid::createUuid().toString(QUuid::Id128).left(12);
    if (!QDir().mkpath(temp))
        return fail(words(said(word::FolderNotMade, {temp})));
    auto abandon = [&](const QString& why) {
        removeTree(temp);
        return fail(why);
    };
    Unpacking u;
    u.total = tally.total;
    u.cancel = options.cancel;
    u.progress = &options.progress;
    for (const Entry& e : entries) {
        if (u.stopped())
            return abandon(words(word::UnpackStopped));
        if (const QString why = unpackEntry(z, zip.get(), e, temp, &u); !why.isEmpty())
            return abandon(why);
    }

    // Who made it, checked on what was unpacked.
    const signing::Verdict checked =
        signing::verify(u.signature ? &*u.signature : nullptr, u.manifest, options.trusted);
    // Filled in before the refusal below, so that a caller can ask needsConsent() after a failure
    // and try again with allowUnsignedProgram. On earlier failures it is left as the caller passed
    // it.
    if (origin)
        *origin = {true, checked, u.programFiles};
    if (const QString refused = signing::refusal(checked, u.programFiles, options.allowUnsignedProgram);
        !refused.isEmpty())
        return abandon(refused);
    QString final;
    if (const QString why = putInPlace(temp, root, name, &final); !why.isEmpty())
        return abandon(why);
    if (folder)
        *folder = final;
    return true;
}

// Both are needed: the package must ask for the update in Change.ini and must hold an app/ folder.
// Who installed the running program matters only after that.
ProgramUpdate programUpdateFor(const PackageContents& package, const QString& programFolder) {
    if (!package.willUpdate || !package.hasApp)
        return ProgramUpdate::None;
    return installedByPackageManager(programFolder) ? ProgramUpdate::SystemPackageManager
                                                    : ProgramUpdate::Updater;
}

// The match respects case, and the order is that of firmwareFiles, which readPackage sorts by
// name. An empty result leads to an empty image, not to an error.
QString PackageContents::firmwareFor(QStringView style) const {
    for (const QString& f : firmwareFiles)
        if (QFileInfo(f).fileName().contains(style))
            return f;
    return {};
}

std::vector<AnimationUpload> PackageContents::animationsFor(QStringView style) const {
    std::vector<AnimationUpload> out;
    for (const PackageAnimation& a : animations) {
        const QString styleFolder = QDir(a.path).filePath(style.toString());
        // File and folder share the name as written: for the folder "07" this opens
        // 07/STYLE/07.txtbin, not 7.txtbin.
        QFile file(QDir(styleFolder).filePath(a.folderName + QStringLiteral(".txtbin")));
        if (!file.open(QIODevice::ReadOnly))
            continue;  // nothing for this style
        AnimationUpload u;
        u.number = a.number;
        u.folderName = a.folderName;
        u.styleFolder = styleFolder;
        u.file = file.readAll();
        const AnimationConfig config =
            readAnimationConfig(QDir(styleFolder).filePath(QStringLiteral("Config.ini")));
        u.staticFrame = config.staticFrame;
        u.mirrorId = config.mirrorId;
        out.push_back(std::move(u));
    }
    return out;
}

namespace {

// The style is the first three characters of the address used for upgrades, not of the serial: a
// GB2 cross gets the files named for GB0.
QString styleOf(const QString& serial) {
    return QString::fromLatin1(upgradeAddress(serial).left(3));
}

// A file that cannot be opened, or an empty path from firmwareFor, gives an empty array.
// imageVersion then reads zeros, so a missing image shows as version 0.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

QString PackageContents::newLabelFor(const QString& serial) const {
    return commands::versionLabel(imageVersion(readAll(firmwareFor(styleOf(serial)))), serial);
}

std::vector<CrossUpload> PackageContents::uploadsFor(const QStringList& serials) const {
    // Keyed by style, so ten crosses of one style read the files once. The byte arrays copied into
    // the rows share their data, as Qt copies them only on change.
    std::map<QString, std::pair<QByteArray, std::vector<AnimationUpload>>> styles;
    std::vector<CrossUpload> rows;
    for (const QString& serial : serials) {
        const QString style = styleOf(serial);
        auto it = styles.find(style);
        if (it == styles.end())
            it = styles.emplace(style, std::make_pair(readAll(firmwareFor(style)), animationsFor(style)))
                     .first;
        CrossUpload row;
        row.serial = serial;
        row.firmware = it->second.first;
        // Computed for each row although the image is shared, because the label also depends on
        // the serial.
        row.newLabel = commands::versionLabel(imageVersion(row.firmware), serial);
        row.animations = it->second.second;
        rows.push_back(std::move(row));
    }
    return rows;
}

// Absent parts are no error: without bin/, AnimData/ or app/ the lists stay empty and hasApp stays
// false.
PackageContents readPackage(const QString& folder) {
    PackageContents c;
    c.folder = folder;
    const QDir bin(QDir(folder).filePath(QStringLiteral("bin")));
    for (const QString& f : bin.entryList(QDir::Files, QDir::Name))
        if (f.toUpper().contains(QLatin1String(".BIN")))
            c.firmwareFiles << bin.filePath(f);
    const QDir anim(QDir(folder).filePath(QStringLiteral("AnimData")));
    static const QRegularExpression decimal(QStringLiteral("^[0-9]{1,3}$"));
    for (const QString& n : anim.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        // Counted before the number is checked, so a skipped folder still has its share in the
        // progress.
        ++c.animationFolders;
        const int number = n.toInt();
        // The number becomes a settings key and file names: 1 to 255 only.
        if (!decimal.match(n).hasMatch() || number < 1 || number > 255) {
            c.skipped << words(said(word::PackageAnimationNumber, {n}));
            continue;
        }
        c.animations.push_back({number, n, anim.filePath(n)});
    }
    const IniFile change(QDir(folder).filePath(QStringLiteral("Change.ini")));
    c.willUpdate = change.readBool(u"System", u"WillUpdate", false);
    c.hasApp = QFileInfo(QDir(folder).filePath(QStringLiteral("app"))).isDir();
    return c;
}

AnimationConfig readAnimationConfig(const QString& configIni) {
    const IniFile ini(configIni);
    AnimationConfig c;
    // The field's own initial value is passed as the default, so the defaults are kept in one
    // place, the struct in the header.
    c.staticFrame = ini.readInteger(u"setting", u"StaticFrame", c.staticFrame, 0, 65535);
    c.mirrorId = ini.readInteger(u"setting", u"MirrorID", c.mirrorId, 0, 65535);
    c.english = ini.readString(u"Country", u"ENGLISH", c.english);
    c.francais = ini.readString(u"Country", u"FRANCAIS", c.francais);
    c.italiano = ini.readString(u"Country", u"ITALIANO", c.italiano);
    c.nederlands = ini.readString(u"Country", u"NEDERLANDS", c.nederlands);
    return c;
}

// A failure does not end the work: the remaining files are still attempted and the result is false
// at the end. As fail writes only into an empty *error, the first failure is the one reported, and
// the caller should pass an empty string.
bool installAnimation(const QString& homeRoot, const AnimationUpload& a, const QString& newLabel,
                      QString* error) {
    auto fail = [&](const QString& what) {
        if (error && error->isEmpty())
            *error = words(said(word::AnimationNotWritten, {QString::number(a.number), what}));
        return false;
    };
    const AnimationConfig config =
        readAnimationConfig(QDir(a.styleFolder).filePath(QStringLiteral("Config.ini")));
    const QDir home(homeRoot);
    const std::pair<const char*, QString> names[] = {{"ENGLISH", config.english},
                                                     {"FRANCAIS", config.francais},
                                                     {"ITALIANO", config.italiano},
                                                     {"NEDERLANDS", config.nederlands}};
    bool ok = true;
    for (const auto& [language, text] : names) {
        const QString path = languages::filePath(homeRoot, QLatin1String(language));
        IniFile file(path);
        // A name of nothing but spaces counts as missing. Otherwise the text is written as given,
        // spaces at its ends included.
        const QString name = text.trimmed().isEmpty() ? defaultAnimationName(a.number) : text;
        if (!file.writeString(u"Translations", animationTranslationKey(a.number), name))
            ok = fail(path);
    }
    IniFile settings(home.filePath(Settings::kFileName.toString()));
    // The list and the title are written as one update; whether they reached the file is known
    // only from endUpdate.
    settings.beginUpdate();
    const QString list = settings.readString(keys::LDList.section, keys::LDList.key, QString());
    if (!list.contains(a.folderName))
        settings.writeString(keys::LDList.section, keys::LDList.key, list + u',' + a.folderName);
    settings.writeString(keys::Caption.section, keys::Caption.key, QStringLiteral("TERNO ") + newLabel);
    if (!settings.endUpdate())
        ok = fail(settings.path());

    // The preview clips, under the number the preview looks them up by.
    const QString n = QString::number(a.number);
    const QDir flash(QDir(a.styleFolder).filePath(QStringLiteral("flash")));
    const std::pair<QString, QString> clips[] = {
        {flash.path(), home.filePath(QStringLiteral("video"))},
        {flash.filePath(QStringLiteral("Static")), home.filePath(QStringLiteral("video/Ani_Static"))}};
    for (const auto& [from, to] : clips)
        for (const char* extension : {".swf", ".gif"}) {
            QFile source(QDir(from).filePath(a.folderName + QLatin1String(extension)));
            // Each clip is optional, so one that cannot be opened is passed over and is not a
            // failure.
            if (!source.open(QIODevice::ReadOnly))
                continue;
            const QString target = QDir(to).filePath(n + QLatin1String(extension));
            if (!QDir().mkpath(to) || !writeFileReplacing(target, source.readAll(), nullptr))
                ok = fail(target);
        }
    return ok;
}

AnimationInstaller installerFor(const QString& homeRoot) {
    // Held by a shared pointer because a std::function may be copied: the copies then use one set,
    // and an animation is not installed again through another copy.
    auto installed = std::make_shared<std::set<int>>();
    return [homeRoot, installed](const CrossUpload& row, const AnimationUpload& a, QString* error) {
        if (installed->count(a.number))
            return true;
        // Noted before the installation runs, so a number that failed is not tried again by this
        // installer. The title takes the label of the first cross that brings the animation.
        installed->insert(a.number);
        return installAnimation(homeRoot, a, row.newLabel, error);
    };
}

}  // namespace lc::upgrade
