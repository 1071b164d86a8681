// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace lc::signing {

// Upgrade packages are signed with Ed25519 (libsodium). The signature entry
// at the package's root holds the signer's public key, a detached
// signature and the manifest it signs: one line per other entry of the
// archive, sorted by name,
//
//   ledcross package manifest 1
//   <BLAKE2b-256 of the content, hex> <size> <name>
//
// (folders end with "/" and hash as empty content), so a changed, added or
// removed entry no longer matches what was signed.
inline constexpr char kSignatureEntry[] = "Signature.txt";

// A key is named by the first 8 bytes of the BLAKE2b-256 of its public
// key, in hex.
QString keyIdOf(const QByteArray& publicKey);

struct PublicKey {
    QString id;
    QByteArray key;  // 32 bytes
};
struct SecretKey {
    QString id;
    QByteArray secret;  // 64 bytes (seed and public key)
};

// Key files are small text files:
//   ledcross public key / id KEYID / key BASE64
//   ledcross secret key / id KEYID / secret BASE64
std::optional<PublicKey> readPublicKey(const QString& path, QString* error);
std::optional<SecretKey> readSecretKey(const QString& path, QString* error);
// Writes NAME.secret (mode 0600) and NAME.pub; refuses to replace either.
bool generateKeyPair(const QString& name, PublicKey* made, QString* error);

// The public keys a package may be trusted by: every *.pub of the folders
// given (missing folders are skipped; a file that is not a key is noted).
class KeyRing {
public:
    KeyRing() = default;
    explicit KeyRing(const QStringList& folders);
    bool trusts(const QByteArray& publicKey) const;
    const QStringList& problems() const { return problems_; }

private:
    std::vector<PublicKey> keys_;
    QStringList problems_;
};

struct ManifestEntry {
    QString name;
    qint64 size = 0;
    QByteArray hash;  // 32 bytes
};

QByteArray contentHash(const QByteArray& bytes);
// The hash and size of a file, read in pieces; false when it cannot be read.
bool hashFile(const QString& path, QByteArray* hash, qint64* size);

class Manifest {
public:
    void add(const QString& name, qint64 size, const QByteArray& hash);
    // The signed bytes: the header line and the entries sorted by name.
    QByteArray canonical() const;
    const ManifestEntry* find(const QString& name) const;
    const std::vector<ManifestEntry>& entries() const { return entries_; }
    // Reads canonical bytes back; nullopt when they are not a manifest.
    static std::optional<Manifest> parse(const QByteArray& canonical, QString* why = nullptr);

private:
    std::vector<ManifestEntry> entries_;
};

// The signature entry's content for a manifest of every other entry.
QByteArray signatureEntry(const Manifest& manifest, const SecretKey& key);

enum class Origin { Unsigned, Trusted, UnknownKey, Invalid };

struct Verdict {
    Origin origin = Origin::Unsigned;
    QString keyId;
    QString reason;       // why an Invalid signature is refused
    Manifest signedList;  // what was signed (valid signatures only)

    // "signed by KEYID (trusted)", "signed by KEYID (unknown key)",
    // "unsigned", or "the signature does not verify: ...".
    QString words() const;
    // Trusted, or signed by an unknown key whose signature holds.
    bool valid() const { return origin == Origin::Trusted || origin == Origin::UnknownKey; }
};

// Checks a signature entry (null: the package has none) against the
// manifest of the package's other entries.
Verdict verify(const QByteArray* signature, const Manifest& contents, const KeyRing& trusted);
// Checks the signature entry alone: is it whole, and does its signature
// hold (by a trusted key, or by its own key for an unknown one)?
Verdict verifySignature(const QByteArray& signature, const KeyRing& trusted);

// Program files (app/) come only from a trusted key, unless the operator
// accepts an unsigned or unknown origin knowingly; a signature that does
// not verify is refused whatever the package holds. Empty when accepted.
QString refusal(const Verdict& verdict, bool hasProgramFiles, bool allowUnsignedProgram);
// True when only the operator's consent is missing.
bool needsConsent(const Verdict& verdict, bool hasProgramFiles);

}  // namespace lc::signing
