#pragma once

#include <QString>
#include <QStringList>

namespace lc {

// The operator's crosses: one file Regedit/<serial>.ini per cross in the data
// home, section [system], key `using` (chosen at the last selection).
class DeviceList {
public:
    static constexpr QStringView kFolder = u"Regedit";

    explicit DeviceList(const QString& homeRoot);

    QString folder() const { return folder_; }
    // File names (with ".ini") of the listed crosses, in the order the file
    // system returns them; folders are skipped.
    QStringList fileNames() const;
    // The serial of each listed cross: the first 10 characters of its file name.
    QStringList serials() const;
    int count() const { return static_cast<int>(fileNames().size()); }

private:
    QString folder_;
};

}  // namespace lc
