// SPDX-License-Identifier: GPL-3.0-or-later
#include "signing/package_signature.h"

#include "settings/file_writes.h"

#include <sodium.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace lc::signing {

namespace {

// Signs upgrade packages, checks them and manages the key files this needs, with libsodium doing
// the cryptography. A Manifest keeps entries sorted by the bytes of their names, and canonical()
// turns it into the exact bytes that signatureEntry signs and embeds. Checking runs the other way:
// verifySignature splits the entry into fields, checks the signature over the embedded bytes, then
// parses them and asks the KeyRing about the key. verify compares the list so obtained with the
// package's real contents, and refusal and needsConsent turn its Verdict into a decision.
constexpr char kManifestHeader[] = "ledcross package manifest 1";
constexpr char kSignatureHeader[] = "ledcross package signature 1";
constexpr char kPublicHeader[] = "ledcross public key";
constexpr char kSecretHeader[] = "ledcross secret key";

// The static makes sodium_init run on the first call alone; later calls return the stored result.
// sodium_init gives 1 when the library was already started, so 0 and 1 both count as ready.
bool sodiumReady() {
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// "word value" lines after a header line; nullopt when the header differs.
std::optional<QList<QPair<QByteArray, QByteArray>>> fields(const QByteArray& text, const char* header,
                                                           QByteArray* rest = nullptr) {
    QList<QByteArray> lines = text.split('\n');
    if (lines.isEmpty() || lines[0].trimmed() != header)
        return std::nullopt;
    QList<QPair<QByteArray, QByteArray>> out;
    for (int i = 1; i < lines.size(); ++i) {
        // Trimming lets fields with CRLF line ends through. The manifest text is joined from the
        // untrimmed lines instead, because the signature covers its exact bytes.
        const QByteArray line = lines[i].trimmed();
        if (line.isEmpty())
            continue;
        // "key QUJD" splits into the word "key" and the value "QUJD"; a line without a space is a
        // word with an empty value.
        const int space = line.indexOf(' ');
        const QByteArray word = space < 0 ? line : line.left(space);
        // What follows "manifest" is the signed text itself.
        if (rest && word == "manifest") {
            *rest = lines.mid(i + 1).join('\n');
            // Stopping here keeps the manifest's own lines from being taken for fields, so an
            // entry there cannot supply a key or a signature.
            break;
        }
        out.append({word, space < 0 ? QByteArray() : line.mid(space + 1).trimmed()});
    }
    return out;
}

// The first line with the word wins when it is repeated. A missing word gives the same empty
// result as a word without a value, and decoded turns down both.
QByteArray field(const QList<QPair<QByteArray, QByteArray>>& f, const char* word) {
    for (const auto& [w, v] : f)
        if (w == word)
            return v;
    return {};
}

// An empty result means failure, which is unambiguous because the sizes asked for are above zero.
// Decoding stops at the first bad character instead of skipping it, so damaged text cannot shrink
// to a plausible key.
QByteArray decoded(const QByteArray& base64, int expectedSize) {
    const auto result = QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
    if (!result || result.decoded.size() != expectedSize)
        return {};
    return result.decoded;
}

QString bad(const QString& path, const QString& why) {
    return QStringLiteral("%1: %2").arg(path, why);
}

QByteArray readSmall(const QString& path, QString* error) {
    QFile f;
    if (!openRegularForReading(f, path, error))
        return {};
    // The limit bounds what a wrongly named large file can cost. A failed read also returns empty,
    // so callers treat both cases alike.
    return f.read(4096);
}

// Creates a file that must not exist yet, with the permissions given; a
// secret one is only ever its owner's, from the moment it is made.
bool writeNew(const QString& path, const QByteArray& bytes, QFileDevice::Permissions permissions,
              QString* error) {
    QFile f(path);
    // Exactly owner read and write selects createPrivate. With other permissions NewOnly makes
    // open itself fail on an existing file, leaving no gap between a check and the creation.
    const bool secret = permissions == (QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QString why;
    if (secret ? !createPrivate(f, path, &why)
               : !f.open(QIODevice::WriteOnly | QIODevice::NewOnly, permissions)) {
        if (error)
            *error = QFileInfo::exists(path)
                         ? bad(path, QStringLiteral("already exists; a key is never replaced"))
                         : bad(path, secret ? why : f.errorString());
        return false;
    }
    // The order matters: flush hands Qt's buffer to the system, and only then can syncToDisk push
    // it on through the handle.
    if (f.write(bytes) != bytes.size() || !f.flush() || !syncToDisk(f.handle())) {
        if (error)
            *error = bad(path, f.errorString());
        f.close();
        // A partial file left behind would be no usable key, and would make the next attempt stop
        // at "already exists".
        QFile::remove(path);
        return false;
    }
    return true;
}

}  // namespace

QString keyIdOf(const QByteArray& publicKey) {
    sodiumReady();
    unsigned char hash[crypto_generichash_BYTES];
    crypto_generichash(hash, sizeof hash, reinterpret_cast<const unsigned char*>(publicKey.constData()),
                       size_t(publicKey.size()), nullptr, 0);
    // Eight bytes give an id of 16 hex digits. They are cut from the full-length hash: asking
    // BLAKE2b for an 8-byte hash would give different bytes, since the output length enters the
    // computation.
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(hash), 8).toHex());
}

std::optional<PublicKey> readPublicKey(const QString& path, QString* error) {
    const QByteArray text = readSmall(path, error);
    if (text.isEmpty()) {
        // Text that readSmall left in error is kept; "empty" is reported only when nothing was
        // set.
        if (error && error->isEmpty())
            *error = bad(path, QStringLiteral("empty"));
        return std::nullopt;
    }
    const auto f = fields(text, kPublicHeader);
    // The key stays empty when the header was wrong, so the code below the next check may use *f
    // without testing it again.
    const QByteArray key = f ? decoded(field(*f, "key"), crypto_sign_PUBLICKEYBYTES) : QByteArray();
    if (key.isEmpty()) {
        if (error)
            *error = bad(path, QStringLiteral("not a ledcross public key"));
        return std::nullopt;
    }
    PublicKey k{keyIdOf(key), key};
    // The id is computed from the key, and the file's id line has to agree with it, so an edited
    // id or key is noticed here.
    if (field(*f, "id") != k.id.toLatin1()) {
        if (error)
            *error = bad(path, QStringLiteral("its id does not match its key"));
        return std::nullopt;
    }
    return k;
}

std::optional<SecretKey> readSecretKey(const QString& path, QString* error) {
    QByteArray text = readSmall(path, error);
    if (text.isEmpty()) {
        if (error && error->isEmpty())
            *error = bad(path, QStringLiteral("empty"));
        return std::nullopt;
    }
    const auto f = fields(text, kSecretHeader);
    // The wipe has to come after fields, whose result holds its own values and is not changed by
    // it.
    sodium_memzero(text.data(), size_t(text.size()));
    // The file's id line is not consulted; the id returned is computed from the key itself.
    const QByteArray secret = f ? decoded(field(*f, "secret"), crypto_sign_SECRETKEYBYTES) : QByteArray();
    if (secret.isEmpty()) {
        if (error)
            *error = bad(path, QStringLiteral("not a ledcross secret key"));
        return std::nullopt;
    }
    // The public half is the secret key's last 32 bytes.
    return SecretKey{keyIdOf(secret.right(crypto_sign_PUBLICKEYBYTES)), secret};
}

// Writes the secret file first and the public one second, undoing the first if the second fails,
// so that a failed call does not leave half a pair.
bool generateKeyPair(const QString& name, PublicKey* made, QString* error) {
    if (!sodiumReady()) {
        if (error)
            *error = QStringLiteral("the signing library cannot start");
        return false;
    }
    QByteArray pub(crypto_sign_PUBLICKEYBYTES, '\0');
    QByteArray secret(crypto_sign_SECRETKEYBYTES, '\0');
    crypto_sign_keypair(reinterpret_cast<unsigned char*>(pub.data()),
                        reinterpret_cast<unsigned char*>(secret.data()));
    const QString id = keyIdOf(pub);
    const QString secretPath = name + QStringLiteral(".secret"), publicPath = name + QStringLiteral(".pub");
    // Checked before anything is written. exists() follows links and says false for a dangling
    // one, hence the separate test for a link.
    if (QFileInfo::exists(publicPath) || QFileInfo(publicPath).isSymLink()) {
        if (error)
            *error = bad(publicPath, QStringLiteral("already exists; a key is never replaced"));
        return false;
    }
    QByteArray secretText =
        QByteArray(kSecretHeader) + "\nid " + id.toLatin1() + "\nsecret " + secret.toBase64() + '\n';
    const bool secretWritten =
        writeNew(secretPath, secretText, QFileDevice::ReadOwner | QFileDevice::WriteOwner, error);
    // Both buffers are wiped whether or not the write worked, which is why its result is tested
    // only afterwards.
    sodium_memzero(secret.data(), size_t(secret.size()));
    sodium_memzero(secretText.data(), size_t(secretText.size()));
    if (!secretWritten)
        return false;
    const QByteArray publicText =
        QByteArray(kPublicHeader) + "\nid " + id.toLatin1() + "\nkey " + pub.toBase64() + '\n';
    if (!writeNew(publicPath, publicText,
                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                      QFileDevice::ReadOther,
                  error)) {
        // writeNew created this file moments ago in the same call, so no earlier key is lost by
        // removing it.
        QFile::remove(secretPath);
        return false;
    }
    // Filled in only once both files are written; callers that need just the files pass null.
    if (made)
        *made = {id, pub};
    return true;
}

KeyRing::KeyRing(const QStringList& folders) {
    for (const QString& folder : folders) {
        const QDir dir(folder);
        if (!dir.exists())
            continue;
        for (const QString& name : dir.entryList({QStringLiteral("*.pub")}, QDir::Files, QDir::Name)) {
            // A new string for each file: readPublicKey keeps text it finds in error, so a shared
            // one would report an earlier file's problem for an empty file.
            QString why;
            if (const auto key = readPublicKey(dir.filePath(name), &why))
                keys_.push_back(*key);
            else
                problems_ << why;
        }
    }
}

// Compares the whole key, not the id, because an id is only 8 bytes of a hash and two keys could
// share it.
bool KeyRing::trusts(const QByteArray& publicKey) const {
    return std::any_of(keys_.begin(), keys_.end(), [&](const PublicKey& k) { return k.key == publicKey; });
}

// Uses the same hash and length as hashFile, so content in memory and content on disk can be
// compared. Empty input is valid and gives the hash of empty content.
QByteArray contentHash(const QByteArray& bytes) {
    sodiumReady();
    QByteArray hash(crypto_generichash_BYTES, '\0');
    crypto_generichash(reinterpret_cast<unsigned char*>(hash.data()), size_t(hash.size()),
                       reinterpret_cast<const unsigned char*>(bytes.constData()), size_t(bytes.size()),
                       nullptr, 0);
    return hash;
}

bool hashFile(const QString& path, QByteArray* hash, qint64* size) {
    sodiumReady();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    crypto_generichash_state state;
    // The output length given here is part of the hash and must equal the one passed to
    // crypto_generichash_final.
    crypto_generichash_init(&state, nullptr, 0, crypto_generichash_BYTES);
    qint64 total = 0;
    char buffer[64 * 1024];
    for (;;) {
        const qint64 got = f.read(buffer, sizeof buffer);
        if (got < 0)
            return false;
        if (got == 0)
            break;
        // The size is counted from the bytes hashed, not asked of the file system, so size and
        // hash describe the same content.
        total += got;
        crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(buffer), size_t(got));
    }
    // The outputs are touched only from here on; after a false return they hold what the caller
    // had in them.
    hash->resize(crypto_generichash_BYTES);
    crypto_generichash_final(&state, reinterpret_cast<unsigned char*>(hash->data()), size_t(hash->size()));
    *size = total;
    return true;
}

// Sorts by UTF-8 bytes, which parse also checks. QString's own order compares UTF-16 units and can
// differ: U+1F600 comes before U+FF21 there, but after it in UTF-8. A name added twice is stored
// twice, and parse refuses such a list.
void Manifest::add(const QString& name, qint64 size, const QByteArray& hash) {
    const ManifestEntry e{name, size, hash};
    const QByteArray key = name.toUtf8();
    const auto at =
        std::lower_bound(entries_.begin(), entries_.end(), key,
                         [](const ManifestEntry& a, const QByteArray& k) { return a.name.toUtf8() < k; });
    entries_.insert(at, e);
}

// The name comes last on its line, so it may contain spaces. Any change to this format changes the
// signed bytes, and signatures made before it stop matching.
QByteArray Manifest::canonical() const {
    QByteArray out = QByteArray(kManifestHeader) + '\n';
    for (const ManifestEntry& e : entries_)
        out += e.hash.toHex() + ' ' + QByteArray::number(e.size) + ' ' + e.name.toUtf8() + '\n';
    return out;
}

// The binary search relies on the order that add and parse keep. The pointer refers into entries_,
// so it must not be used after the manifest is changed or destroyed.
const ManifestEntry* Manifest::find(const QString& name) const {
    const QByteArray key = name.toUtf8();
    const auto at =
        std::lower_bound(entries_.begin(), entries_.end(), key,
                         [](const ManifestEntry& a, const QByteArray& k) { return a.name.toUtf8() < k; });
    return at != entries_.end() && at->name == name ? &*at : nullptr;
}

std::optional<Manifest> Manifest::parse(const QByteArray& canonical, QString* why) {
    auto refuse = [why](const QString& reason) -> std::optional<Manifest> {
        if (why)
            *why = reason;
        return std::nullopt;
    };
    QList<QByteArray> lines = canonical.split('\n');
    // Text ending in a newline splits into a last empty piece, which is required here. The header
    // line alone gives two pieces and is accepted as an empty manifest.
    if (lines.size() < 2 || lines.first() != kManifestHeader || !lines.last().isEmpty())
        return refuse(QStringLiteral("it is not a list of entries"));
    Manifest m;
    QByteArray previous;
    for (int i = 1; i + 1 < lines.size(); ++i) {
        const QByteArray& line = lines[i];
        // Only the first two spaces separate fields: in "HASH 12 my file.txt" the size is 12 and
        // the name is "my file.txt".
        const int a = line.indexOf(' '), b = a < 0 ? -1 : line.indexOf(' ', a + 1);
        if (b < 0)
            return refuse(QStringLiteral("line %1 is not an entry").arg(i + 1));
        // fromHex skips characters that are not hex, and toLongLong accepts forms such as "+5" or
        // "007". The comparison with canonical() at the end refuses these, since they are not
        // written back the same way.
        const QByteArray hash = QByteArray::fromHex(line.left(a));
        bool ok = false;
        const qint64 size = line.mid(a + 1, b - a - 1).toLongLong(&ok);
        if (hash.size() != crypto_generichash_BYTES || !ok || size < 0 || b + 1 >= line.size())
            return refuse(QStringLiteral("line %1 is not an entry").arg(i + 1));
        // Written in the order of the names' bytes, each name once: a list
        // in another order or with a name twice was not made here.
        const QByteArray name = line.mid(b + 1);
        // Comparing with the previous name is enough to find duplicates, because the order check
        // leaves equal names nowhere else to be.
        if (i > 1 && name == previous)
            return refuse(QStringLiteral("entry \"%1\" is listed twice").arg(QString::fromUtf8(name)));
        if (i > 1 && name < previous)
            return refuse(QStringLiteral("entry \"%1\" is out of order").arg(QString::fromUtf8(name)));
        previous = name;
        // Appending directly keeps entries_ sorted, as the checks above have established the
        // order.
        m.entries_.push_back({QString::fromUtf8(name), size, hash});
    }
    // Names that are not UTF-8 do not come back as they were written.
    if (m.canonical() != canonical)
        return refuse(QStringLiteral("it is not written as this program writes it"));
    return m;
}

// key.secret must hold the full crypto_sign_SECRETKEYBYTES, which readSecretKey ensures. The
// signed bytes go last and unchanged, so that fields can hand back everything after the "manifest"
// line for checking.
QByteArray signatureEntry(const Manifest& manifest, const SecretKey& key) {
    sodiumReady();
    const QByteArray signedBytes = manifest.canonical();
    QByteArray signature(crypto_sign_BYTES, '\0');
    crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr,
                         reinterpret_cast<const unsigned char*>(signedBytes.constData()),
                         static_cast<unsigned long long>(signedBytes.size()),
                         reinterpret_cast<const unsigned char*>(key.secret.constData()));
    const QByteArray pub = key.secret.right(crypto_sign_PUBLICKEYBYTES);
    return QByteArray(kSignatureHeader) + "\nid " + key.id.toLatin1() + "\nkey " + pub.toBase64() +
           "\nsignature " + signature.toBase64() + "\nmanifest\n" + signedBytes;
}

QString Verdict::words() const {
    switch (origin) {
        case Origin::Unsigned:
            return QStringLiteral("unsigned");
        case Origin::Trusted:
            return QStringLiteral("signed by %1 (trusted)").arg(keyId);
        case Origin::UnknownKey:
            return QStringLiteral("signed by %1 (unknown key)").arg(keyId);
        case Origin::Invalid:
            return QStringLiteral("the signature does not verify: %1").arg(reason);
    }
    return {};
}

Verdict verifySignature(const QByteArray& signature, const KeyRing& trusted) {
    sodiumReady();
    Verdict v;
    // Starting as Invalid means that each early return below refuses the entry.
    v.origin = Origin::Invalid;
    QByteArray signedBytes;
    const auto f = fields(signature, kSignatureHeader, &signedBytes);
    if (!f) {
        v.reason = QStringLiteral("the signature entry is not a ledcross signature");
        return v;
    }
    // The key comes from the entry itself, so a signature that holds shows only that this key's
    // owner made it. Whether that key is trusted is settled at the end, by the KeyRing.
    const QByteArray key = decoded(field(*f, "key"), crypto_sign_PUBLICKEYBYTES);
    const QByteArray sig = decoded(field(*f, "signature"), crypto_sign_BYTES);
    if (key.isEmpty() || sig.isEmpty()) {
        v.reason = QStringLiteral("the signature entry is damaged or truncated");
        return v;
    }
    v.keyId = keyIdOf(key);
    if (crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(sig.constData()),
                                    reinterpret_cast<const unsigned char*>(signedBytes.constData()),
                                    static_cast<unsigned long long>(signedBytes.size()),
                                    reinterpret_cast<const unsigned char*>(key.constData())) != 0) {
        v.reason = QStringLiteral("the signature of key %1 does not match what it signs").arg(v.keyId);
        return v;
    }
    QString unreadable;
    // Parsed only after the signature holds, and from the same bytes that it covers.
    const auto manifest = Manifest::parse(signedBytes, &unreadable);
    if (!manifest) {
        v.reason = QStringLiteral("the signed list of entries cannot be read: %1").arg(unreadable);
        return v;
    }
    v.signedList = *manifest;
    v.origin = trusted.trusts(key) ? Origin::Trusted : Origin::UnknownKey;
    return v;
}

// contents must leave out the signature entry itself, which would otherwise count as added after
// signing. A null signature gives the default Verdict, Unsigned.
Verdict verify(const QByteArray* signature, const Manifest& contents, const KeyRing& trusted) {
    if (!signature)
        return {};
    Verdict v = verifySignature(*signature, trusted);
    if (!v.valid())
        return v;
    // Turns a verdict that was valid until now into Invalid, keeping keyId so that the signer can
    // still be named.
    auto broken = [&](const QString& why) {
        v.origin = Origin::Invalid;
        v.reason = why;
        return v;
    };
    // Two passes are needed. With a and b signed, contents of a and c fail here because c was
    // added; contents of a alone pass here and fail in the second loop, because b was removed.
    for (const ManifestEntry& e : contents.entries()) {
        const ManifestEntry* s = v.signedList.find(e.name);
        if (!s)
            return broken(QStringLiteral("entry \"%1\" was added after signing").arg(e.name));
        if (s->size != e.size || s->hash != e.hash)
            return broken(QStringLiteral("entry \"%1\" changed after signing").arg(e.name));
    }
    for (const ManifestEntry& s : v.signedList.entries())
        if (!contents.find(s.name))
            return broken(QStringLiteral("entry \"%1\" was removed after signing").arg(s.name));
    return v;
}

QString refusal(const Verdict& verdict, bool hasProgramFiles, bool allowUnsignedProgram) {
    // Tested first, so allowUnsignedProgram cannot excuse a signature that does not verify.
    if (verdict.origin == Origin::Invalid)
        return verdict.words();
    if (hasProgramFiles && verdict.origin != Origin::Trusted && !allowUnsignedProgram)
        return QStringLiteral(
                   "it replaces the program's own files (app/) and is %1; no trusted key signed it")
            .arg(verdict.words());
    return {};
}

bool needsConsent(const Verdict& verdict, bool hasProgramFiles) {
    // Invalid is left out because consent would not help: refusal turns it down regardless.
    return hasProgramFiles && (verdict.origin == Origin::Unsigned || verdict.origin == Origin::UnknownKey);
}

}  // namespace lc::signing
