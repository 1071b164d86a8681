// SPDX-License-Identifier: GPL-3.0-or-later
#include "signing/program_origin.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace lc {

// Decides whether a program's files may be replaced from an unpacked package folder. One check
// looks for the package manager's marker, with cleanPath resolving its leading ".." as text; the
// other verifies the folder's signature entry and hands back the signed list for its files to be
// matched against.
bool installedByPackageManager(const QString& programFolder) {
    return QFileInfo::exists(
        QDir::cleanPath(QDir(programFolder).filePath(QString::fromLatin1(kPackageManagerMarker))));
}

bool programFilesOrigin(const QString& packageFolder, const signing::KeyRing& trusted, bool allowUnsigned,
                        std::optional<signing::Manifest>* signedList, QString* error) {
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    // Cleared before any return, so after true an empty signedList means an unsigned package that
    // allowUnsigned let through.
    signedList->reset();
    QFile file(QDir(packageFolder).filePath(QString::fromLatin1(signing::kSignatureEntry)));
    if (!file.exists()) {
        if (!allowUnsigned)
            return fail(QStringLiteral("the package is unsigned and no one accepted its program files"));
        return true;
    }
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("the package's signature cannot be read: %1").arg(file.errorString()));
    const signing::Verdict v = signing::verifySignature(file.readAll(), trusted);
    if (!v.valid())
        return fail(v.words());
    if (v.origin != signing::Origin::Trusted && !allowUnsigned)
        return fail(QStringLiteral("the package is %1 and no one accepted its program files").arg(v.words()));
    *signedList = v.signedList;
    return true;
}

}  // namespace lc
