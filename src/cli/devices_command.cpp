// devices: the crosses of the device list, as the Outils ▸ Croix menu keeps them.

#include "cli/cli_support.h"
#include "device/device_list.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace lc::cli {

int devicesCommand(const QStringList& args, const Context& ctx) {
    const DeviceList list(ctx.home.root());
    const QString usage = QStringLiteral("usage: devices list | devices add SERIAL | devices remove SERIAL");
    if (args == QStringList{QStringLiteral("list")}) {
        QStringList serials = list.serials();
        serials.sort();
        QJsonArray rows;
        for (const QString& s : serials)
            rows.append(QJsonObject{{"serial", s}, {"using", list.isUsing(s)}});
        out() << QJsonDocument(rows).toJson(QJsonDocument::Indented);
        return kOk;
    }
    if (args.size() != 2)
        return usageError(usage);
    const QString& serial = args[1];
    QString error;
    if (args[0] == QLatin1String("add")) {
        // The same checks as the add-cross dialog.
        if (list.serials().contains(serial))
            return usageError(QStringLiteral("%1 is already listed").arg(serial));
        if (!list.add(serial, ctx.home.settingsPath(), &error))
            return usageError(error);
        out() << "added " << serial << '\n';
        return kOk;
    }
    if (args[0] == QLatin1String("remove")) {
        if (!DeviceList::checkSerial(serial, &error))
            return usageError(error);
        if (!list.serials().contains(serial))
            return usageError(QStringLiteral("%1 is not listed").arg(serial));
        if (list.remove({serial}) != 1)
            return usageError(QStringLiteral("%1 cannot be removed").arg(serial));
        out() << "removed " << serial << '\n';
        return kOk;
    }
    return usageError(usage);
}

}  // namespace lc::cli
