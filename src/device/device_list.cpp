#include "device/device_list.h"

#include <QDir>

namespace lc {

DeviceList::DeviceList(const QString& homeRoot) : folder_(QDir(homeRoot).filePath(kFolder.toString())) {}

QStringList DeviceList::fileNames() const {
    QStringList out;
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

}  // namespace lc
