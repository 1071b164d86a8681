// SPDX-License-Identifier: GPL-3.0-or-later
// Who made an upgrade package: the signature entry is written here with
// libsodium directly, from the documented manifest format, so that the
// reader is checked against what a signer outside the program produces.

#include "device/upgrade_package.h"
#include "support/pipes.h"
#include "support/temp_home.h"
#include "support/zip_writer.h"
#include "updater/app_update.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <algorithm>
#include <functional>
#ifdef Q_OS_WIN
#include <windows.h>

#include <aclapi.h>
#include <sddl.h>
#endif
#include <sodium.h>
#include <sys/stat.h>
#include <vector>

using namespace lc::upgrade;
using lc::test::TempHome;
using lc::test::writeZip;

namespace {

using lc::test::Entries;

struct Keys {
    QByteArray pub = QByteArray(crypto_sign_PUBLICKEYBYTES, '\0');
    QByteArray secret = QByteArray(crypto_sign_SECRETKEYBYTES, '\0');
    Keys() {
        EXPECT_GE(sodium_init(), 0);
        crypto_sign_keypair(reinterpret_cast<unsigned char*>(pub.data()),
                            reinterpret_cast<unsigned char*>(secret.data()));
    }
    QString id() const {
        unsigned char h[32];
        crypto_generichash(h, 32, reinterpret_cast<const unsigned char*>(pub.constData()), size_t(pub.size()),
                           nullptr, 0);
        return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(h), 8).toHex());
    }
    void writePublic(TempHome& home, const QString& name) const {
        home.write(name, "ledcross public key\nid " + id().toLatin1() + "\nkey " + pub.toBase64() + "\n");
    }
};

QByteArray blake2b(const QByteArray& bytes) {
    QByteArray h(32, '\0');
    crypto_generichash(reinterpret_cast<unsigned char*>(h.data()), 32,
                       reinterpret_cast<const unsigned char*>(bytes.constData()), size_t(bytes.size()),
                       nullptr, 0);
    return h;
}

// Declared ahead because signatureFor calls it, while some tests call it directly with manifests
// of their own.
QByteArray signatureOver(const QByteArray& manifest, const Keys& keys);

// The manifest of the entries and its signature entry, as a signer writes them.
QByteArray signatureFor(const Entries& entries, const Keys& keys) {
    // Sorting a copy leaves the caller's entries in any order. Names compare by byte, so capitals
    // come first: "Change.ini" (0x43) stands before "app/ledcross" (0x61).
    Entries sorted = entries;
    std::sort(sorted.begin(), sorted.end());
    QByteArray manifest = "ledcross package manifest 1\n";
    for (const auto& [name, content] : sorted)
        manifest += blake2b(content).toHex() + ' ' + QByteArray::number(content.size()) + ' ' + name + '\n';
    return signatureOver(manifest, keys);
}

// A signature entry over manifest bytes as given, whatever they hold.
QByteArray signatureOver(const QByteArray& manifest, const Keys& keys) {
    QByteArray sig(crypto_sign_BYTES, '\0');
    crypto_sign_detached(reinterpret_cast<unsigned char*>(sig.data()), nullptr,
                         reinterpret_cast<const unsigned char*>(manifest.constData()), manifest.size(),
                         reinterpret_cast<const unsigned char*>(keys.secret.constData()));
    return "ledcross package signature 1\nid " + keys.id().toLatin1() + "\nkey " + keys.pub.toBase64() +
           "\nsignature " + sig.toBase64() + "\nmanifest\n" + manifest;
}

// Hidden files count too, so a leftover temporary file would be seen; empty folders do not show.
QStringList filesUnder(const QString& dir) {
    QStringList out;
    QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << it.next();
    return out;
}

}  // namespace

TEST(PackageSignature, EachPackageGetsItsVerdictAndOnlyTrustedProgramFilesPass) {
    const Keys trusted, stranger;
    const Entries firmware{{"bin/LD0.bin", "firmware image"}, {"AnimData/7/LD0/7.txtbin", "animation"}};
    Entries program = firmware;
    program.push_back({"app/ledcross", "a program"});
    program.push_back({"Change.ini", "[System]\nWillUpdate=1\n"});
    auto signedBy = [](Entries entries, const Keys& k) {
        entries.push_back({"Signature.txt", signatureFor(entries, k)});
        return entries;
    };
    auto with = [](Entries entries, const QByteArray& name, const QByteArray& content) {
        for (auto& e : entries)
            if (e.first == name) {
                e.second = content;
                return entries;
            }
        entries.push_back({name, content});
        return entries;
    };
    auto without = [](Entries entries, const QByteArray& name) {
        entries.erase(
            std::remove_if(entries.begin(), entries.end(), [&](const auto& e) { return e.first == name; }),
            entries.end());
        return entries;
    };
    Entries truncated = signedBy(program, trusted);
    truncated.back().second.chop(60);  // the signature line loses its end, the manifest its lines
    Entries shortSignature = signedBy(program, trusted);
    shortSignature.back().second.replace(shortSignature.back().second.indexOf("\nsignature ") + 11, 8, "");
    Entries otherKeyNamed = signedBy(program, stranger);  // signed by one key, claiming another
    otherKeyNamed.back().second.replace(stranger.pub.toBase64(), trusted.pub.toBase64());

    const QString trustedId = trusted.id(), strangerId = stranger.id();
    struct Row {
        const char* what;
        Entries entries;
        bool accepted;             // without the operator's consent
        bool acceptedWithConsent;  // with --allow-unsigned / Yes
        QString words;             // who made it
    };
    const std::vector<Row> rows = {
        {"signed by a trusted key", signedBy(program, trusted), true, true,
         QStringLiteral("signed by %1 (trusted)").arg(trustedId)},
        {"firmware signed by an unknown key", signedBy(firmware, stranger), true, true,
         QStringLiteral("signed by %1 (unknown key)").arg(strangerId)},
        {"program signed by an unknown key", signedBy(program, stranger), false, true,
         QStringLiteral("signed by %1 (unknown key)").arg(strangerId)},
        {"a changed entry", with(signedBy(program, trusted), "app/ledcross", "another program"), false, false,
         "the signature does not verify: entry \"app/ledcross\" changed after signing"},
        {"an entry changed to as many bytes", with(signedBy(program, trusted), "app/ledcross", "A program"),
         false, false, "the signature does not verify: entry \"app/ledcross\" changed after signing"},
        {"an added entry", with(signedBy(firmware, trusted), "bin/GB0.bin", "more"), false, false,
         "the signature does not verify: entry \"bin/GB0.bin\" was added after signing"},
        {"a removed entry", without(signedBy(program, trusted), "Change.ini"), false, false,
         "the signature does not verify: entry \"Change.ini\" was removed after signing"},
        {"a truncated signature entry", truncated, false, false,
         QStringLiteral("the signature does not verify: the signature of key %1 does not match what it signs")
             .arg(trustedId)},
        {"a truncated signature", shortSignature, false, false,
         "the signature does not verify: the signature entry is damaged or truncated"},
        {"a signature claiming another key", otherKeyNamed, false, false,
         QStringLiteral("the signature does not verify: the signature of key %1 does not match what it signs")
             .arg(trustedId)},
        {"unsigned firmware and animations", firmware, true, true, "unsigned"},
        {"an unsigned program", program, false, true, "unsigned"},
        {"an unsigned program under another case", with(firmware, "App/ledcross", "a program"), false, true,
         "unsigned"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        TempHome home;
        trusted.writePublic(home, "keys/release.pub");
        writeZip(home.file("p.cross"), row.entries);
        for (const bool consent : {false, true}) {
            UnpackOptions options;
            options.trusted = lc::signing::KeyRing({home.file("keys")});
            options.allowUnsignedProgram = consent;
            QString folder, error;
            PackageOrigin origin;
            const bool ok =
                unpackPackage(home.file("p.cross"), home.file("UpGrade"), &folder, &error, options, &origin);
            EXPECT_EQ(ok, consent ? row.acceptedWithConsent : row.accepted)
                << consent << " " << error.toStdString();
            EXPECT_TRUE(origin.checked);
            EXPECT_EQ(origin.verdict.words(), row.words);
            if (!ok) {
                EXPECT_TRUE(error.contains(row.words)) << error.toStdString();
                // Refused: nothing was left where packages are unpacked.
                EXPECT_TRUE(filesUnder(home.file("UpGrade")).isEmpty());
                // Only unsigned or unknown program files wait for a consent.
                EXPECT_EQ(origin.needsConsent(), !consent && row.acceptedWithConsent);
            }
        }
    }
}

// The updater reads the signature again from the unpacked folder and
// installs only what it lists: a file changed after the package was
// checked stops the update before anything is swapped.
TEST(PackageSignature, TheUpdaterInstallsOnlyTheSignedProgramFiles) {
    const Keys trusted, stranger;
    const Entries program{{"app/ledcross", "new program"}, {"app/share/data.txt", "new data"}};
    TempHome t;
    trusted.writePublic(t, "keys/release.pub");
    const lc::signing::KeyRing ring({t.file("keys")});
    auto unpacked = [&](const Entries& entries, const Keys& k) {
        QDir(t.file("package")).removeRecursively();
        for (const auto& [name, content] : entries)
            t.write("package/" + QString::fromUtf8(name), content);
        t.write("package/Signature.txt", signatureFor(entries, k));
    };
    auto freshProgram = [&] {
        QDir(t.file("program")).removeRecursively();
        t.write("program/ledcross", "old program");
        t.write("program/share/data.txt", "old data");
    };
    std::optional<lc::signing::Manifest> list;
    QString error;

    // Signed by a trusted key and untouched: installed.
    unpacked(program, trusted);
    freshProgram();
    ASSERT_TRUE(lc::programFilesOrigin(t.file("package"), ring, false, &list, &error)) << error.toStdString();
    ASSERT_TRUE(list.has_value());
    ASSERT_TRUE(lc::applyUpdate(t.file("package/app"), t.file("program"), nullptr, &error, &*list))
        << error.toStdString();
    EXPECT_EQ(t.read("program/ledcross"), "new program");

    // Changed, added or removed after the check: nothing replaced.
    const std::vector<std::pair<const char*, std::function<void()>>> tampering = {
        {"is not the file that was signed", [&] { t.write("package/app/ledcross", "a planted program"); }},
        {"is not the file that was signed",
         [&] { t.write("package/app/ledcross", "NEW PROGRAM"); }},  // as long
        {"is not among the signed files", [&] { t.write("package/app/extra.so", "planted"); }},
        {"was signed but is missing", [&] { QFile::remove(t.file("package/app/share/data.txt")); }},
    };
    for (const auto& [says, tamper] : tampering) {
        SCOPED_TRACE(says);
        unpacked(program, trusted);
        freshProgram();
        ASSERT_TRUE(lc::programFilesOrigin(t.file("package"), ring, false, &list, &error));
        tamper();
        EXPECT_FALSE(lc::applyUpdate(t.file("package/app"), t.file("program"), nullptr, &error, &*list));
        EXPECT_TRUE(error.contains(says)) << error.toStdString();
        EXPECT_EQ(t.read("program/ledcross"), "old program");
        EXPECT_EQ(t.read("program/share/data.txt"), "old data");
        EXPECT_EQ(QDir(t.file("program")).entryList(QDir::Files | QDir::Hidden), QStringList{"ledcross"});
    }

    // Who may go on: an unknown key or no signature only with consent; a
    // signature that does not hold never.
    unpacked(program, stranger);
    EXPECT_FALSE(lc::programFilesOrigin(t.file("package"), ring, false, &list, &error));
    EXPECT_TRUE(error.contains("unknown key")) << error.toStdString();
    EXPECT_TRUE(lc::programFilesOrigin(t.file("package"), ring, true, &list, &error));
    EXPECT_TRUE(list.has_value());  // still checked against what it signed
    t.write("package/Signature.txt", t.read("package/Signature.txt").replace("app/ledcross", "app/ledcrosz"));
    EXPECT_FALSE(lc::programFilesOrigin(t.file("package"), ring, true, &list, &error));
    EXPECT_TRUE(error.contains("does not match")) << error.toStdString();
    QFile::remove(t.file("package/Signature.txt"));
    EXPECT_FALSE(lc::programFilesOrigin(t.file("package"), ring, false, &list, &error));
    EXPECT_TRUE(lc::programFilesOrigin(t.file("package"), ring, true, &list, &error));
    EXPECT_FALSE(list.has_value());
}

#ifdef Q_OS_WIN
namespace {

// Whom a file's access list lets in (their SIDs), as the system reads it,
// and whether the list takes entries over from the folder.
struct Access {
    QStringList allowed;
    bool inherits = true;
};

Access accessOf(const QString& path) {
    Access a;
    PSECURITY_DESCRIPTOR sd = nullptr;
    PACL dacl = nullptr;
    if (::GetNamedSecurityInfoW(QDir::toNativeSeparators(path).toStdWString().c_str(), SE_FILE_OBJECT,
                                DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl, nullptr,
                                &sd) != ERROR_SUCCESS)
        return a;
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    ::GetSecurityDescriptorControl(sd, &control, &revision);
    a.inherits = !(control & SE_DACL_PROTECTED);
    for (DWORD i = 0; dacl && i < dacl->AceCount; ++i) {
        void* ace = nullptr;
        if (!::GetAce(dacl, i, &ace) || static_cast<ACE_HEADER*>(ace)->AceType != ACCESS_ALLOWED_ACE_TYPE)
            continue;
        LPWSTR sid = nullptr;
        if (::ConvertSidToStringSidW(&static_cast<ACCESS_ALLOWED_ACE*>(ace)->SidStart, &sid)) {
            a.allowed << QString::fromWCharArray(sid);
            ::LocalFree(sid);
        }
    }
    ::LocalFree(sd);
    return a;
}

QString currentUserSid() {
    HANDLE token = nullptr;
    ::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token);
    DWORD size = 0;
    ::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<char> user(size);
    LPWSTR sid = nullptr;
    QString text;
    if (size && ::GetTokenInformation(token, TokenUser, user.data(), size, &size) &&
        ::ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid, &sid)) {
        text = QString::fromWCharArray(sid);
        ::LocalFree(sid);
    }
    ::CloseHandle(token);
    return text;
}

}  // namespace
#endif

// Keys made by the program sign packages the reader above trusts; a secret
// key is private to its owner and never replaced.
TEST(PackageSignature, GeneratedKeysSignAndAreNeverOverwritten) {
    TempHome t;
    lc::signing::PublicKey made;
    QString error;
    ASSERT_TRUE(lc::signing::generateKeyPair(t.file("release"), &made, &error)) << error.toStdString();
#ifdef Q_OS_UNIX
    EXPECT_EQ(QFile::permissions(t.file("release.secret")) & 0x0077, 0);  // no group or other bits
#else
    // Its owner and the system alone, nothing taken over from the folder;
    // the public key is everyone's to read.
    const Access secretAccess = accessOf(t.file("release.secret"));
    // (Wine keeps no access list of its own: it says what the file's Unix
    // mode allows, and that the list inherits.)
    if (!::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "wine_get_version")) {
        EXPECT_FALSE(secretAccess.inherits);
    }
    QStringList alone{currentUserSid(), QStringLiteral("S-1-5-18")};
    QStringList allowed = secretAccess.allowed;
    alone.sort();
    allowed.sort();
    EXPECT_EQ(allowed, alone);
    EXPECT_TRUE(accessOf(t.file("release.pub")).allowed.contains(QStringLiteral("S-1-1-0")));
#endif
    const auto secret = lc::signing::readSecretKey(t.file("release.secret"), &error);
    ASSERT_TRUE(secret.has_value()) << error.toStdString();
    const auto pub = lc::signing::readPublicKey(t.file("release.pub"), &error);
    ASSERT_TRUE(pub.has_value()) << error.toStdString();
    EXPECT_EQ(pub->id, made.id);
    EXPECT_EQ(secret->id, made.id);

    // What the key signs verifies with libsodium alone.
    lc::signing::Manifest m;
    m.add("bin/LD0.bin", 5, blake2b("image"));
    const QByteArray entry = lc::signing::signatureEntry(m, *secret);
    const QByteArray manifest = entry.mid(entry.indexOf("\nmanifest\n") + 10);
    EXPECT_EQ(manifest, "ledcross package manifest 1\n" + blake2b("image").toHex() + " 5 bin/LD0.bin\n");
    const QByteArray sig = QByteArray::fromBase64(entry.split('\n')[3].mid(10));
    EXPECT_EQ(crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(sig.constData()),
                                          reinterpret_cast<const unsigned char*>(manifest.constData()),
                                          manifest.size(),
                                          reinterpret_cast<const unsigned char*>(pub->key.constData())),
              0);

    const QByteArray before = t.read("release.secret");
    EXPECT_FALSE(lc::signing::generateKeyPair(t.file("release"), nullptr, &error));
    EXPECT_TRUE(error.contains("never replaced")) << error.toStdString();
    EXPECT_EQ(t.read("release.secret"), before);
    // A public key whose id was edited is no key.
    t.write("keys/bad.pub", t.read("release.pub").replace(made.id.toLatin1(), "0000000000000000"));
    EXPECT_FALSE(lc::signing::readPublicKey(t.file("keys/bad.pub"), &error));
    EXPECT_EQ(lc::signing::KeyRing({t.file("keys")}).problems().size(), 1);
}

// A key folder holds keys: a link to a FIFO or to a device is skipped with
// its name said, never opened as a key (a FIFO would block for ever).
TEST(PackageSignature, KeyFoldersReadRegularFilesOnly) {
    LC_NEEDS_PIPES();  // (Windows keeps its named pipes outside every folder)
    TempHome t;
    const Keys keys;
    keys.writePublic(t, "keys/good.pub");
    ASSERT_TRUE(lc::test::makePipe(t.file("fifo")));
    ASSERT_TRUE(QFile::link(t.file("fifo"), t.file("keys/fifo.pub")));
    ASSERT_TRUE(QFile::link("/dev/zero", t.file("keys/device.pub")));
    const lc::signing::KeyRing ring({t.file("keys")});
    EXPECT_TRUE(ring.trusts(keys.pub));
    ASSERT_EQ(ring.problems().size(), 2) << ring.problems().join(u'\n').toStdString();
    for (const QString& problem : ring.problems())
        EXPECT_TRUE(problem.contains("not a regular file")) << problem.toStdString();
    EXPECT_TRUE(ring.problems().join(u' ').contains("fifo.pub"));
    EXPECT_TRUE(ring.problems().join(u' ').contains("device.pub"));
    QString error;
    EXPECT_FALSE(lc::signing::readSecretKey(t.file("keys/fifo.pub"), &error));
}

// The signed list is read as its maker writes it: names in byte order, each
// once. Anything else is refused as what it is.
TEST(PackageSignature, ASignedListOutOfOrderOrWithANameTwiceIsRefusedAsSuch) {
    const Keys keys;
    const auto line = [](const QByteArray& name) { return blake2b("x").toHex() + " 1 " + name + '\n'; };
    const QByteArray header = "ledcross package manifest 1\n";
    const struct {
        const char* name;
        QByteArray manifest;
        const char* reason;  // empty: read
    } cases[] = {
        {"sorted", header + line("Change.ini") + line("bin/LD0.bin"), ""},
        {"a name twice", header + line("bin/LD0.bin") + line("bin/LD0.bin"),
         "\"bin/LD0.bin\" is listed twice"},
        {"out of order", header + line("bin/LD0.bin") + line("Change.ini"), "\"Change.ini\" is out of order"},
        // A folder and an empty file are entries of no bytes.
        {"a folder and an empty file",
         header + blake2b("").toHex() + " 0 AnimData/\n" + blake2b("").toHex() + " 0 Change.ini\n", ""},
        {"a size below nothing", header + blake2b("").toHex() + " -1 Change.ini\n", "line 2 is not an entry"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const lc::signing::Verdict v = lc::signing::verifySignature(signatureOver(c.manifest, keys), {});
        if (!*c.reason) {
            EXPECT_TRUE(v.valid()) << v.reason.toStdString();
            continue;
        }
        EXPECT_FALSE(v.valid());
        EXPECT_TRUE(v.reason.contains(c.reason)) << v.reason.toStdString();
        EXPECT_FALSE(v.reason.contains("after signing")) << v.reason.toStdString();
    }
}
