// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/device_list.h"

#include "settings/ini_file.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace lc {

// Keeps the list of crosses as a folder of ini files, with no copy in memory: each query lists the
// folder again, so a file added or removed shows at the next call. A cross is found by its file
// name, and its `using` key is read or written through IniFile. Adding checks the serial before
// anything touches the disk, and removing accepts only names that the listing returned.
DeviceList::DeviceList(const QString& homeRoot) : folder_(QDir(homeRoot).filePath(kFolder.toString())) {}

QStringList DeviceList::fileNames() const {
    QStringList out;
    // A folder that does not exist yet gives an empty list, so the queries work before the first
    // add.
    const QStringList names = QDir(folder_).entryList({QStringLiteral("*.ini")}, QDir::Files, QDir::Unsorted);
    for (const QString& n : names)
        if (n.endsWith(QLatin1String(".ini"), Qt::CaseInsensitive))
            out << n;
    return out;
}

QStringList DeviceList::serials() const {
    QStringList out;
    for (const QString& n : fileNames())
        out << n.left(10);
    return out;
}

namespace {

QString fileFor(const QString& folder, const QString& serial) {
    return QDir(folder).filePath(serial + QStringLiteral(".ini"));
}

}  // namespace

// A cross without a file reads as not chosen, the same as one whose key is absent.
bool DeviceList::isUsing(const QString& serial) const {
    // The first file whose name starts with the serial.
    for (const QString& f : fileNames())
        if (f.startsWith(serial))
            return IniFile(QDir(folder_).filePath(f)).readBool(u"system", u"using", false);
    return false;
}

// Finds the file by the same prefix rule as isUsing, so both work on the same one. False means
// either that no file matched or that the write failed.
bool DeviceList::setUsing(const QString& serial, bool on) const {
    for (const QString& f : fileNames())
        if (f.startsWith(serial)) {
            IniFile ini(QDir(folder_).filePath(f));
            return ini.writeBool(u"system", u"using", on);
        }
    return false;
}

Said DeviceList::serialProblem(const QString& serial) {
    static const QRegularExpression form(QStringLiteral("^[A-Z0-9]{3}[0-9]{2}-[0-9]{4}$"));
    // The length is tested as well because `$` also matches before a final line break:
    // "ABC12-3456" followed by a newline would pass the pattern alone. The allowed characters
    // leave out dots and slashes, so the serial can serve as a file name.
    if (serial.size() != 10 || !form.match(serial).hasMatch())
        return said(word::BadSerial, {serial});
    return {};
}

// A null `error` is accepted; the caller then gets only the verdict.
bool DeviceList::checkSerial(const QString& serial, QString* error) {
    const Said problem = serialProblem(serial);
    if (!problem.isEmpty() && error)
        *error = words(problem);
    return problem.isEmpty();
}

bool DeviceList::add(const QString& serial, const QString& settingsPath, QString* error) const {
    if (!checkSerial(serial, error))
        return false;
    if (!QDir().mkpath(folder_)) {
        if (error)
            *error = QStringLiteral("cannot create the folder %1").arg(folder_);
        return false;
    }
    // If the cross already has a file, its `using` key is set back to false.
    IniFile ini(fileFor(folder_, serial));
    if (!ini.writeBool(u"system", u"using", false)) {
        if (error)
            *error = QStringLiteral("cannot write %1").arg(ini.writeError());
        return false;
    }
    // A serial of the FP family also sets `style` to 1 in the settings file, which is separate
    // from the cross's own file.
    if (serial.startsWith(QLatin1String("FP"))) {
        IniFile settings(settingsPath);
        if (!settings.writeInteger(u"system", u"style", 1)) {
            if (error)
                *error = QStringLiteral("cannot write %1").arg(settings.writeError());
            return false;
        }
    }
    return true;
}

int DeviceList::remove(const QStringList& names) const {
    int removed = 0;
    const QStringList files = fileNames();
    for (const QString& n : names) {
        // A name given twice counts once, since the second removal finds no file.
        const QString file = n + QStringLiteral(".ini");
        // Only files of the list, never a path.
        if (files.contains(file) && QFile::remove(QDir(folder_).filePath(file)))
            ++removed;
    }
    return removed;
}

bool DeviceList::anyFp() const {
    for (const QString& f : fileNames())
        if (f.startsWith(QLatin1String("FP")))
            return true;
    return false;
}

}  // namespace lc
