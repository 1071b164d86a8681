// SPDX-License-Identifier: GPL-3.0-or-later
// Checking who made an upgrade package: a signed 5 MB package (four
// firmware images of random bytes, as incompressible as real ones, and an
// animation) unpacked with its signature checked against a trusted key, and
// the signature check alone (hashing every entry, then Ed25519).

#include "device/upgrade_package.h"
#include "signing/package_signature.h"

#include <benchmark/benchmark.h>
#include <zip.h>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Builds, in one temporary directory, a key pair, a key ring holding its public half, and a
// package signed with its secret half. The entries and the signature are also kept in memory, so
// the signature can be checked without opening the package.
struct Fixture {
    QTemporaryDir dir;
    QString package;
    lc::signing::KeyRing trusted;
    std::vector<std::pair<QString, QByteArray>> entries;
    QByteArray signature;

    Fixture() {
        // The fixed seed gives the same image bytes on every run; the key pair is still generated
        // afresh.
        QRandomGenerator rng(7);
        for (const char* style : {"LD0", "GB0", "HD0", "FP0"}) {
            QByteArray image(1280 * 1024, '\0');
            // fillRange counts 32-bit words, not bytes: 1280 * 1024 = 1310720 bytes is 327680
            // words. An image size that is not a multiple of 4 would leave its last bytes zero.
            rng.fillRange(reinterpret_cast<quint32*>(image.data()), image.size() / 4);
            entries.emplace_back(QStringLiteral("bin/%1.bin").arg(QLatin1String(style)), image);
        }
        entries.emplace_back(QStringLiteral("AnimData/7/LD0/7.txtbin"), QByteArray(40 * 1024, '\x07'));
        lc::signing::PublicKey key;
        QString error;
        if (!lc::signing::generateKeyPair(dir.filePath("release"), &key, &error))
            qFatal("%s", qPrintable(error));
        QDir().mkpath(dir.filePath("keys"));
        // Only the public half goes into the folder given to the key ring; the secret file stays
        // outside it.
        QFile::copy(dir.filePath("release.pub"), dir.filePath("keys/release.pub"));
        trusted = lc::signing::KeyRing({dir.filePath("keys")});
        lc::signing::Manifest manifest;
        for (const auto& [name, bytes] : entries)
            manifest.add(name, bytes.size(), lc::signing::contentHash(bytes));
        signature = lc::signing::signatureEntry(
            manifest, *lc::signing::readSecretKey(dir.filePath("release.secret"), &error));
        package = dir.filePath("p.cross");
        int e = 0;
        zip_t* z = zip_open(QFile::encodeName(package).constData(), ZIP_CREATE | ZIP_TRUNCATE, &e);
        auto add = [&](const QString& name, const QByteArray& bytes) {
            // The last argument of zip_source_buffer, 1, hands the buffer to libzip, which
            // releases it with free(). It must therefore come from malloc and cannot be the
            // QByteArray's own storage.
            void* copy = malloc(size_t(bytes.size()));
            memcpy(copy, bytes.constData(), size_t(bytes.size()));
            zip_file_add(z, name.toUtf8().constData(),
                         zip_source_buffer(z, copy, zip_uint64_t(bytes.size()), 1), 0);
        };
        for (const auto& [name, bytes] : entries)
            add(name, bytes);
        // The signature covers the manifest of the other five entries, so it is added as a sixth
        // that the manifest does not list.
        add(QString::fromLatin1(lc::signing::kSignatureEntry), signature);
        // libzip reads the buffers and writes the archive here, not in the add calls.
        zip_close(z);
    }
};

// Built on the first call and shared by both benchmarks, which call it before their loops, so
// making keys and package is not timed.
Fixture& fixture() {
    static Fixture f;
    return f;
}

void BM_UnpackSignedPackage5MB(benchmark::State& state) {
    Fixture& f = fixture();
    lc::upgrade::UnpackOptions options;
    options.trusted = f.trusted;
    for (auto _ : state) {
        QString folder, error;
        lc::upgrade::PackageOrigin origin;
        if (!lc::upgrade::unpackPackage(f.package, f.dir.filePath("UpGrade"), &folder, &error, options,
                                        &origin) ||
            origin.verdict.origin != lc::signing::Origin::Trusted)
            state.SkipWithError(qPrintable(error));
    }
    // Counts the package's size on disk, so the rate reported is for compressed bytes, not
    // unpacked ones.
    state.SetBytesProcessed(state.iterations() * QFileInfo(f.package).size());
}
BENCHMARK(BM_UnpackSignedPackage5MB)->Unit(benchmark::kMillisecond);

void BM_VerifySignature5MB(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        // Rebuilt in each iteration so that hashing the entries is part of the time.
        lc::signing::Manifest contents;
        for (const auto& [name, bytes] : f.entries)
            contents.add(name, bytes.size(), lc::signing::contentHash(bytes));
        const lc::signing::Verdict v = lc::signing::verify(&f.signature, contents, f.trusted);
        if (v.origin != lc::signing::Origin::Trusted)
            state.SkipWithError("not trusted");
    }
}
BENCHMARK(BM_VerifySignature5MB)->Unit(benchmark::kMillisecond);

}  // namespace
