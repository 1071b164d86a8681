// SPDX-License-Identifier: GPL-3.0-or-later
// upgrade and package: firmware and animation upgrades from the command line,
// and the upgrade packages themselves (check one, make one).

#include "cli/cli_support.h"
#include "cli/session.h"
#include "device/commands.h"
#include "device/upgrade.h"
#include "device/upgrade_package.h"
#include "device/zip_api.h"
#include "render/cross_style.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <algorithm>
#include <memory>
#include <optional>

namespace lc::cli {

namespace {

// Turns how an upgrade ended into the sentence shown to the user, for upgradeCommand(). `program`
// matters only when the ending is Complete; the other endings ignore it.
QString endMessage(const upgrade::LoadResult& result, upgrade::ProgramUpdate program) {
    switch (result.ending) {
        case upgrade::Ending::Complete:
            switch (program) {
                case upgrade::ProgramUpdate::Updater:
                    return QStringLiteral(
                        "the crosses are upgraded; the package also updates the program itself "
                        "(the desktop program does it when it upgrades)");
                case upgrade::ProgramUpdate::SystemPackageManager:
                    return QStringLiteral(
                        "THE UPGRADE IS COMPLETE!\nThe program itself is updated through the system's "
                        "package manager; the firmware and animations of this package were loaded.");
                case upgrade::ProgramUpdate::None:
                    // This leaves the inner switch only, so control goes on to the plain
                    // completion message below.
                    break;
            }
            return QStringLiteral("THE UPGRADE IS COMPLETE!");
        case upgrade::Ending::Latest:
            return QStringLiteral("THE CURRENT VERSION IS THE LATEST VERSION . ");
        case upgrade::Ending::FirmwareFailed:
            return QStringLiteral("UPGRADE FAILED. PLEASE TRY AGAIN!");
        case upgrade::Ending::AnimationFailed:
            return QStringLiteral("UPGRADE ANIMATION FAILED. PLEASE TRY AGAIN!");
        case upgrade::Ending::Cancelled:
            return QStringLiteral("the upgrade was stopped");
        // The message names the serials itself, which is why upgradeCommand() leaves out its own
        // line about unread crosses for this ending.
        case upgrade::Ending::NoVersion:
            return QStringLiteral("no version was read from %1: nothing was upgraded")
                .arg(result.unread.join(u','));
    }
    // Reached only when `ending` holds a value that none of the cases names; the caller then
    // prints an empty message.
    return {};
}

// Gathers what unpackPackage() needs to judge a package: the keys in the home's trusted folders
// and whether unsigned program files may pass. A problem in those folders is noted on stderr and
// does not end the command.
upgrade::UnpackOptions unpackOptions(const Context& ctx, bool allowUnsignedProgram) {
    upgrade::UnpackOptions options;
    options.trusted = signing::KeyRing(ctx.home.trustedKeyFolders());
    options.allowUnsignedProgram = allowUnsignedProgram;
    for (const QString& problem : options.trusted.problems())
        err() << "ledcrossctl: note: " << problem << " (not a key; ignored)\n";
    return options;
}

// Unpacks a package into a temporary folder, reads it as an upgrade would and prints a JSON report
// on stdout, with or without --json. Nothing is sent to a cross. An unsigned package still gives
// kOk: the failures here are wrong usage, a package that cannot be unpacked, and a firmware image
// that cannot be read or is empty.
int checkPackage(const QStringList& args, const Context& ctx) {
    if (args.size() != 1)
        return usageError(QStringLiteral("usage: package check PACKAGE.cross"));
    // The folder is deleted when this goes out of scope, so whatever the report needs from the
    // unpacked files must be read before the function returns.
    const QTemporaryDir scratch;
    QString folder, error;
    // What it would take to install it is said, not refused.
    upgrade::PackageOrigin origin;
    if (!upgrade::unpackPackage(args[0], scratch.path(), &folder, &error, unpackOptions(ctx, true), &origin))
        return operationFailed(error);
    // Asked with consent set to false, although the unpacking above ran with it set to true. The
    // answer is therefore what an upgrade without --allow-unsigned would meet; an empty text means
    // it would not be refused.
    const QString refusal = signing::refusal(origin.verdict, origin.programFiles, false);
    // The verdict goes to stderr so that stdout carries the JSON document alone.
    err() << args[0] << ": " << origin.verdict.words() << '\n';
    if (!refusal.isEmpty())
        err() << args[0] << ": refused by upgrade unless --allow-unsigned: " << refusal << '\n';
    const upgrade::PackageContents c = upgrade::readPackage(folder);
    QJsonObject styles;
    // The report is built from the known styles, not from the files found, so a style that
    // RenderStyles() does not list has no entry here.
    for (const QString& style : RenderStyles()) {
        QJsonObject s;
        if (const QString image = c.firmwareFor(style); !image.isEmpty()) {
            // What it checks must be read, or the check says nothing.
            QFile file(image);
            if (!file.open(QIODevice::ReadOnly))
                return operationFailed(QStringLiteral("cannot read %1: %2").arg(image, file.errorString()));
            const QByteArray bytes = file.readAll();
            if (bytes.isEmpty())
                return operationFailed(
                    QStringLiteral("%1: an empty firmware image").arg(QDir(folder).relativeFilePath(image)));
            // Paths are given relative to the unpacked folder, as the temporary folder's own path
            // means nothing once the command has ended.
            s["firmware"] = QDir(folder).relativeFilePath(image);
            s["bytes"] = int(bytes.size());
            s["version"] = commands::versionLabel(upgrade::imageVersion(bytes), style);
        }
        QJsonArray animations;
        for (const upgrade::AnimationUpload& a : c.animationsFor(style))
            animations.append(a.number);
        if (!animations.isEmpty())
            s["animations"] = animations;
        // A style for which the package has neither firmware nor animations is left out instead of
        // appearing as an empty object.
        if (!s.isEmpty())
            styles[style] = s;
    }
    QJsonArray app;
    if (c.hasApp) {
        QDirIterator it(QDir(folder).filePath(QStringLiteral("app")), QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            app.append(QDir(folder).relativeFilePath(it.next()));
    }
    QJsonObject signature{{"words", origin.verdict.words()},
                          {"state", origin.verdict.origin == signing::Origin::Trusted      ? "trusted"
                                    : origin.verdict.origin == signing::Origin::UnknownKey ? "unknown key"
                                                                                           : "unsigned"}};
    // The field is absent, not empty, when the verdict names no key.
    if (!origin.verdict.keyId.isEmpty())
        signature["keyId"] = origin.verdict.keyId;
    // True when an upgrade would take the program files without --allow-unsigned, false when
    // `refusal` gave a reason.
    signature["programFilesAccepted"] = refusal.isEmpty();
    const QJsonObject doc{{"package", QFileInfo(args[0]).completeBaseName()},
                          {"signature", signature},
                          {"styles", styles},
                          {"willUpdate", c.willUpdate},
                          {"app", app},
                          {"skipped", QJsonArray::fromStringList(c.skipped)}};
    out() << QJsonDocument(doc).toJson(QJsonDocument::Indented);
    return kOk;
}

// What `package make` was asked to put into a package.
struct PackageRecipe {
    QString output;
    // Empty when --sign was not given; the package is then made without a signature entry.
    QString secretKeyPath;
    std::vector<std::pair<QString, QString>> entries;  // name in the package, file on disk
    bool willUpdate = false;

    // Every file below `dir` (links left out), named under `under`.
    bool addTree(const QString& dir, const QString& under) {
        // Tells a wrong path, which is a usage error for the caller, from an empty folder, which
        // returns true and adds nothing.
        if (!QFileInfo(dir).isDir())
            return false;
        // The root is made absolute so that the iterator returns absolute paths and
        // relativeFilePath() can cut the root off them. With `under` as "app", the file sub/a.txt
        // below the folder becomes app/sub/a.txt.
        const QDir root(QFileInfo(dir).absoluteFilePath());
        // Without the FollowSymlinks flag the iterator does not go down into linked folders; links
        // to files are dropped in the loop. Hidden files are not listed either, since the filter
        // does not ask for them.
        QDirIterator it(root.path(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            if (!it.fileInfo().isSymLink())
                entries.emplace_back(under + u'/' + root.relativeFilePath(file), file);
        }
        return true;
    }
};

// Reads `package make`'s arguments; kOk, or the usage error said.
int readRecipe(const QStringList& args, PackageRecipe* r) {
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        // The next argument, or empty at the end of the list. A branch that uses it must also
        // advance `i`, or the value would be read as an option in the next round. An option whose
        // value is missing matches no branch and ends in the usage error.
        const QString value = i + 1 < args.size() ? args[i + 1] : QString();
        if (a == QLatin1String("-o") && !value.isEmpty()) {
            r->output = value;
            ++i;
        } else if (a == QLatin1String("--firmware") && value.contains(u'=')) {
            // Split at the first equals sign only, so the path may contain more of them:
            // ABC=out/a=b.bin gives the style ABC and the file out/a=b.bin.
            const QString style = value.section(u'=', 0, 0), file = value.section(u'=', 1);
            if (style.size() != 3 || !QFileInfo(file).isFile())
                return usageError(
                    QStringLiteral("--firmware STYLE=FILE.bin: \"%1\" is not a style and a file").arg(value));
            // The name inside the package comes from the style, not from the file on disk:
            // ABC=build/new.bin is stored as bin/ABC.bin.
            r->entries.emplace_back(QStringLiteral("bin/%1.bin").arg(style), file);
            ++i;
        } else if (a == QLatin1String("--animation") && value.contains(u'=')) {
            const QString n = value.section(u'=', 0, 0), dir = value.section(u'=', 1);
            bool ok = false;
            const int number = n.toInt(&ok);
            // The order of the tests matters: addTree() comes last, so a number that is refused
            // adds no entries.
            if (!ok || number < 1 || number > 255 || !r->addTree(dir, QStringLiteral("AnimData/") + n))
                return usageError(
                    QStringLiteral("--animation N=DIR: \"%1\" is not a number from 1 to 255 and a folder")
                        .arg(value));
            ++i;
        } else if (a == QLatin1String("--app") && !value.isEmpty()) {
            // The files go under app/, the folder that checkPackage() lists as the program's own
            // files.
            if (!r->addTree(value, QStringLiteral("app")))
                return usageError(QStringLiteral("--app DIR: %1 is not a folder").arg(value));
            ++i;
        } else if (a == QLatin1String("--will-update")) {
            r->willUpdate = true;
        } else if (a == QLatin1String("--sign") && !value.isEmpty()) {
            r->secretKeyPath = value;
            ++i;
        } else {
            return usageError(
                QStringLiteral("usage: package make -o OUT.cross [--firmware STYLE=FILE.bin]... "
                               "[--animation N=DIR]... [--app DIR] [--will-update] [--sign NAME.secret]"));
        }
    }
    // Tested after the loop because -o may stand anywhere among the arguments. Standard output is
    // refused because the archive is opened by path.
    if (r->output.isEmpty() || isStandardOutput(r->output))
        return usageError(QStringLiteral("package make needs -o OUT.cross (a file)"));
    return kOk;
}

// A ZIP archive being written, entry by entry.
class ArchiveWriter {
public:
    // Why the archive cannot be made, or empty.
    QString open(const QString& path) {
        QString noLibrary;
        // The ZIP library is reached through a table of functions. When the table cannot be had,
        // `z_` stays null and the reason is returned, so add() and close() may be called only
        // after open() returned an empty text.
        z_ = zipApi(&noLibrary);
        if (!z_)
            return noLibrary;
        int zipError = 0;
        // Creates the archive, or treats an existing one as empty. libzip writes the file when the
        // archive is closed, so a failure before close() leaves an earlier file at this path as it
        // was.
        zip_.reset(z_->open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &zipError));
        return zip_ ? QString() : QStringLiteral("cannot write %1").arg(path);
    }

    // Adds one entry, or returns false. At least one byte is allocated because malloc(0) may
    // return null, which would make an empty file look like a lack of memory; the entry itself
    // still gets its true length of 0.
    bool add(const QString& name, const QByteArray& bytes, bool executable = false) {
        // The source takes a copy the archive frees itself.
        void* copy = malloc(size_t(qMax<qsizetype>(1, bytes.size())));
        if (!copy)
            return false;
        memcpy(copy, bytes.constData(), size_t(bytes.size()));
        // The last argument hands the copy over: from here the source frees it. If no source is
        // made, the copy is still ours, hence the free() below.
        zip_source_t* src = z_->source_buffer(zip_.get(), copy, zip_uint64_t(bytes.size()), 1);
        if (!src) {
            free(copy);
            return false;
        }
        const zip_int64_t index =
            z_->file_add(zip_.get(), name.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        // Once file_add() succeeds the archive owns the source. Only after a failure must it be
        // freed here; doing so after a success would free it twice.
        if (index < 0) {
            z_->source_free(src);  // frees the copy too
            return false;
        }
        // The file's mode, as a Unix zip tool records it: a program stays
        // executable once unpacked.
        const zip_uint32_t mode = 0100000u | (executable ? 0755u : 0644u);
        // Unix modes sit in the upper 16 bits of the external attributes. A program's mode 0100755
        // is 0x81ED, so the value stored is 0x81ED0000; for other files 0100644 gives 0x81A40000.
        return z_->file_set_external_attributes(zip_.get(), zip_uint64_t(index), 0, ZIP_OPSYS_UNIX,
                                                mode << 16) == 0;
    }

    // Writes the archive out; why not, or empty.
    QString close(const QString& path) {
        // A failed close leaves the archive open, so its error text can still be read and `zip_`
        // keeps owning it.
        if (z_->close(zip_.get()) != 0)
            return QStringLiteral("cannot write %1: %2")
                .arg(path, QString::fromUtf8(z_->strerror(zip_.get())));
        // The pointer is given up without calling the deleter, which would otherwise work on an
        // archive that is already freed.
        [[maybe_unused]] zip_t* const closed = zip_.release();  // freed by the close
        return {};
    }

private:
    const ZipApi* z_ = nullptr;
    // Owns the archive from open() until a successful close(). On an early return it goes to
    // ZipDiscarder instead.
    std::unique_ptr<zip_t, ZipDiscarder> zip_;
};

// Makes a package from the arguments. Arguments, output folder and secret key are checked before
// the archive is opened, and the file is written by close() near the end, so an error on the way
// returns without a half-made package.
int makePackage(const QStringList& args, bool json) {
    PackageRecipe recipe;
    if (const int rc = readRecipe(args, &recipe); rc != kOk)
        return rc;
    const QString& output = recipe.output;
    if (const int rc = checkOutputFolder(output); rc != kOk)
        return rc;
    std::optional<signing::SecretKey> key;
    if (!recipe.secretKeyPath.isEmpty()) {
        QString why;
        key = signing::readSecretKey(recipe.secretKeyPath, &why);
        if (!key)
            return operationFailed(why);
    }
    ArchiveWriter archive;
    if (const QString why = archive.open(output); !why.isEmpty())
        return operationFailed(why);
    // The signature lists every other entry as it went into the archive.
    signing::Manifest manifest;
    // Puts the same bytes into the manifest and the archive, so the hash that gets signed matches
    // the entry. Whatever the signature is to cover must be added through this, not through
    // archive.add().
    auto add = [&](const QString& name, const QByteArray& bytes, bool executable) {
        manifest.add(name, bytes.size(), signing::contentHash(bytes));
        return archive.add(name, bytes, executable);
    };
    for (const auto& [name, file] : recipe.entries) {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly))
            return operationFailed(QStringLiteral("cannot read %1: %2").arg(file, f.errorString()));
        // The executable mark is taken from the file on disk, so it depends on the permissions
        // there when the package is made.
        if (!add(name, f.readAll(), QFileInfo(file).isExecutable()))
            return operationFailed(QStringLiteral("cannot add %1").arg(file));
    }
    // Added like any other entry, so the signature covers it too.
    if (recipe.willUpdate && !add(QStringLiteral("Change.ini"), "[System]\nWillUpdate=1\n", false))
        return operationFailed(QStringLiteral("cannot add Change.ini"));
    // Must come after the other entries, because the manifest has to be complete when it is
    // signed. It goes straight to the archive, as the signature cannot list its own hash.
    if (key &&
        !archive.add(QString::fromLatin1(signing::kSignatureEntry), signing::signatureEntry(manifest, *key)))
        return operationFailed(QStringLiteral("cannot add the signature"));
    if (const QString why = archive.close(output); !why.isEmpty())
        return operationFailed(why);
    // With --json, signedBy is null for an unsigned package. Without it, a signed package gets one
    // line on stderr and an unsigned one is made silently.
    if (json)
        out() << QJsonDocument(QJsonObject{{"output", QFileInfo(output).absoluteFilePath()},
                                           {"signedBy", key ? QJsonValue(key->id) : QJsonValue()}})
                     .toJson(QJsonDocument::Indented);
    else if (key)
        err() << output << ": signed by " << key->id << '\n';
    return kOk;
}

// Makes a key pair from one base name: -o mykey gives mykey.secret and mykey.pub. The name is
// required, and standard output is refused because two files are written.
int keygen(const QStringList& args, bool json) {
    if (args.size() != 2 || args[0] != QLatin1String("-o") || args[1].isEmpty() || isStandardOutput(args[1]))
        return usageError(QStringLiteral("usage: package keygen -o NAME"));
    if (const int rc = checkOutputFolder(args[1]); rc != kOk)
        return rc;
    signing::PublicKey made;
    QString why;
    if (!signing::generateKeyPair(args[1], &made, &why))
        return operationFailed(why);
    if (json)
        out() << QJsonDocument(
                     QJsonObject{
                         {"key", made.id},
                         {"secret", QFileInfo(args[1] + QStringLiteral(".secret")).absoluteFilePath()},
                         {"public", QFileInfo(args[1] + QStringLiteral(".pub")).absoluteFilePath()}})
                     .toJson(QJsonDocument::Indented);
    else
        out() << "key " << made.id << ": " << args[1] << ".secret (secret: keep it private), " << args[1]
              << ".pub (public: copy it into a keys/ folder to trust it)\n";
    return kOk;
}

}  // namespace

// Picks the subcommand by the first argument and passes on the rest. Only make and keygen take the
// JSON setting; check needs the whole context for the trusted key folders.
int packageCommand(const QStringList& args, const Context& ctx) {
    if (!args.isEmpty() && args[0] == QLatin1String("check"))
        return checkPackage(args.mid(1), ctx);
    if (!args.isEmpty() && args[0] == QLatin1String("make"))
        return makePackage(args.mid(1), ctx.json);
    if (!args.isEmpty() && args[0] == QLatin1String("keygen"))
        return keygen(args.mid(1), ctx.json);
    return usageError(QStringLiteral(
        "usage: package check PACKAGE.cross | package make -o OUT.cross ... | package keygen -o NAME"));
}

// Upgrades the named crosses from one package. The package is unpacked and judged first, then the
// history is tested, and only then is a session opened, so a bad package or an unwritable history
// ends the command before anything is sent. After that each version is read, the uploads run, and
// conclude() chooses the exit code.
int upgradeCommand(const QStringList& args, const Context& ctx) {
    QStringList rest = args;
    // Taken out before parseTargets(), which is called here without a list of accepted flags.
    const bool allowUnsigned = rest.removeAll(QStringLiteral("--allow-unsigned")) > 0;
    const Targets t = parseTargets(rest);
    if (!t.error.isEmpty() || t.rest.size() != 1)
        return usageError(
            t.error.isEmpty()
                ? QStringLiteral("usage: upgrade --to SERIAL[,SERIAL...] [--allow-unsigned] PACKAGE.cross")
                : t.error);
    const QList<QByteArray>& serials = t.serials;

    QString folder, error;
    upgrade::PackageOrigin origin;
    // The hint about --allow-unsigned is added only when consent is what was lacking; for other
    // errors the option would not help.
    if (!upgrade::unpackPackage(t.rest[0], ctx.home.filePath(u"UpGrade"), &folder, &error,
                                unpackOptions(ctx, allowUnsigned), &origin))
        return operationFailed(origin.needsConsent()
                                   ? error + QStringLiteral(" (--allow-unsigned accepts it knowingly)")
                                   : error);
    err() << "note: " << t.rest[0] << ": " << origin.verdict.words() << '\n';
    const upgrade::PackageContents package = upgrade::readPackage(folder);
    for (const QString& skipped : package.skipped)
        err() << "note: " << skipped << '\n';

    if (const int rc = checkHistoryWritable(ctx); rc != kOk)
        return rc;
    Session session(ctx);
    Protocol& p = session.protocol();
    QStringList names;
    for (const QByteArray& serial : serials)
        names << QString::fromLatin1(serial);
    std::vector<upgrade::CrossUpload> rows = package.uploadsFor(names);
    for (upgrade::CrossUpload& row : rows) {
        // A stop signal is honoured between two crosses. If the link and the port are in order,
        // conclude() then returns 130 for SIGINT (128 + 2) or 143 for SIGTERM (128 + 15).
        if (stopRequest().cancelled())
            return session.conclude(false);
        const QByteArray serial = row.serial.toLatin1();
        const QByteArray address = upgrade::upgradeAddress(row.serial);
        const CrossVersion v = readCrossVersion(p, ctx.home, row.serial, address);
        // Not kOk only when the transmitter was lost or the port failed. A cross whose version
        // could not be read is reported and the loop goes on to the next one.
        if (const int rc = session.finishVersion(serial, v); rc != kOk)
            return rc;
        // `row` is a reference, so the label reaches load() with the rows.
        row.currentLabel = v.label;
    }
    // The uploads report their progress on stderr.
    session.reporter().showProgress = true;
    const upgrade::LoadResult result = upgrade::load(p, &stopRequest(), rows, package.animationFolders,
                                                     upgrade::installerFor(ctx.home.root()));
    // Comes before any further message: an upgrade that stopped short of 100% leaves an open
    // progress line on a terminal, and the next text would run on from it.
    session.reporter().endProgress();
    // conclude() says what was wrong with the port, so the ending's message is skipped here.
    if (session.reporter().portProblem)
        return session.conclude(false);
    const QString ended =
        endMessage(result, upgrade::programUpdateFor(package, QCoreApplication::applicationDirPath()));
    // Stricter than the ending alone. With two crosses, one upgraded and one whose version was not
    // read, the ending may be Complete, but `unread` is not empty and the command fails.
    const bool ok =
        (result.ending == upgrade::Ending::Complete || result.ending == upgrade::Ending::Latest) &&
        result.unread.isEmpty();
    // This "ok" replaces the one printJson() works out from the single exchanges, so the document
    // follows the result of the whole upgrade.
    if (ctx.json)
        session.printJson({{"ok", ok}, {"message", ended}});
    else
        out() << ended << '\n';
    if (!result.error.isEmpty())
        err() << "ledcrossctl: " << result.error << '\n';
    // A cross whose version was not read is never called up to date.
    if (result.ending != upgrade::Ending::NoVersion && !result.unread.isEmpty())
        err() << "ledcrossctl: no version was read from " << result.unread.join(u',') << ": not upgraded\n";
    // `ok` is not the last word: a lost link or a port problem gives kFailed, and a stop signal
    // gives its own code even after a full success. In that last case stopCameAfterAll() reports
    // that the work was done.
    return session.conclude(ok);
}

}  // namespace lc::cli
