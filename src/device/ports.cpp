#include "device/ports.h"

#include "settings/settings.h"
#include "settings/settings_keys.h"

#include <QSerialPortInfo>

namespace lc::ports {

std::vector<Candidate> systemPorts() {
    std::vector<Candidate> out;
    const QList<QSerialPortInfo> infos = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo& i : infos)
        out.push_back({i.portName(), i.systemLocation(), i.hasVendorIdentifier(), i.vendorIdentifier()});
    return out;
}

int portNumberFromName(const QString& name) {
    const QString digits = name.size() == 4 ? name.right(1) : name.right(2);
    bool ok = false;
    const int n = digits.toInt(&ok);
    return ok ? n : 0;
}

Discovered discover(const std::vector<Candidate>& list) {
    for (const Candidate& c : list) {
        if (!c.hasVendor || c.vendorId != kFtdiVendor)
            continue;
        return {true, c.portName, portNumberFromName(c.portName)};
    }
    return {};
}

QString windowsDeviceName(int portNumber, const QString& discoveredName, bool manualMode) {
    QString name;
    if (portNumber >= 1 && portNumber <= 9)
        name = QStringLiteral("com%1").arg(portNumber);
    if (!manualMode && discoveredName.size() > 4)
        name = QStringLiteral("\\\\.\\") + discoveredName;
    return name;
}

Choice choose(const QString& name) {
    Choice c;
    c.name = name;
    if (name.compare(kVirtual, Qt::CaseInsensitive) == 0) {
        c.isVirtual = true;
        return c;
    }
#ifdef Q_OS_WIN
    c.location = name;
#else
    c.location = name.startsWith(u'/') ? name : QStringLiteral("/dev/") + name;
#endif
    return c;
}

Choice fromSettings(const Settings& settings, bool manualMode, const std::vector<Candidate>& systemList) {
    const IniFile ini = settings.open();
    const QString named = ini.readString(keys::portname.section, keys::portname.key, QString());
    if (named.compare(kVirtual, Qt::CaseInsensitive) == 0)
        return choose(named);
    int number = readKey(ini, keys::commport);
    QString discoveredName;
    if (!manualMode) {
        const Discovered d = discover(systemList);
        if (d.found) {
            number = d.portNumber;
            discoveredName = d.deviceName;
#ifdef Q_OS_WIN
            settings.writePortSetting(keys::commport, number);
#else
            // Other systems keep the port's own name.
            settings.writePortSetting(keys::portname, d.deviceName);
            return choose(d.deviceName);
#endif
        }
    }
#ifdef Q_OS_WIN
    Choice c;
    c.name = QStringLiteral("COM%1").arg(number);
    c.location = windowsDeviceName(number, discoveredName, manualMode);
    return c;
#else
    if (!named.isEmpty())
        return choose(named);
    return choose(QStringLiteral("ttyS%1").arg(number - 1));
#endif
}

}  // namespace lc::ports
