// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/ports.h"

#include "i18n/words.h"
#include "settings/settings.h"
#include "settings/settings_keys.h"

#include <QFileInfo>
#include <QSerialPortInfo>

namespace lc::ports {

namespace {

// The kernel driver of a tty, from the device tree ("ftdi_sio"); empty
// where the system does not say.
QString driverOf(const QString& portName) {
#ifdef Q_OS_LINUX
    // sysfs links a tty's device to its driver, so for `ttyUSB0` the link ends in a directory such
    // as `.../ftdi_sio`, and the last path element is the name returned. A tty without that link
    // gives an empty target.
    const QString link =
        QFileInfo(QStringLiteral("/sys/class/tty/%1/device/driver").arg(portName)).symLinkTarget();
    return link.isEmpty() ? QString() : QFileInfo(link).fileName();
#else
    Q_UNUSED(portName);
    return {};
#endif
}

}  // namespace

// Copies what Qt reports for each port without opening one. The order is kept because `discover`
// takes the first match.
std::vector<Candidate> systemPorts() {
    std::vector<Candidate> out;
    const QList<QSerialPortInfo> infos = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo& i : infos) {
        Candidate c;
        c.portName = i.portName();
        c.systemLocation = i.systemLocation();
        // Qt gives 0 for an identifier it does not have, so the flag has to travel with the number
        // to tell "unknown" from a real value.
        c.hasVendor = i.hasVendorIdentifier();
        c.vendorId = i.vendorIdentifier();
        c.hasProduct = i.hasProductIdentifier();
        c.productId = i.productIdentifier();
        c.manufacturer = i.manufacturer();
        c.description = i.description();
        c.serialNumber = i.serialNumber();
        c.driver = driverOf(i.portName());
        out.push_back(c);
    }
    return out;
}

// Only the vendor decides; the product number is not looked at. Discovery, the count in
// `fromSettings` and the mark in `describe` all rest on this test.
bool isTransmitter(const Candidate& c) {
    return c.hasVendor && c.vendorId == kFtdiVendor;
}

QString describe(const Candidate& c) {
    QStringList parts{c.systemLocation.isEmpty() ? c.portName : c.systemLocation};
    if (c.hasVendor)
        parts << QStringLiteral("USB %1:%2")
                     .arg(c.vendorId, 4, 16, QLatin1Char('0'))
                     .arg(c.hasProduct ? QStringLiteral("%1").arg(c.productId, 4, 16, QLatin1Char('0'))
                                       : QStringLiteral("????"));
    for (const QString& s : {c.manufacturer, c.description})
        if (!s.isEmpty())
            parts << s;
    if (!c.serialNumber.isEmpty())
        parts << QStringLiteral("serial %1").arg(c.serialNumber);
    if (!c.driver.isEmpty())
        parts << QStringLiteral("driver %1").arg(c.driver);
    if (isTransmitter(c))
        parts << QStringLiteral("(transmitter)");
    return parts.join(QStringLiteral("  "));
}

// "COM7" has four characters, so its last one gives 7; "COM12" gives 12 from its last two.
// "ttyUSB0" yields "B0", which is no number, so the result is 0.
int portNumberFromName(const QString& name) {
    const QString digits = name.size() == 4 ? name.right(1) : name.right(2);
    bool ok = false;
    const int n = digits.toInt(&ok);
    return ok ? n : 0;
}

Discovered discover(const std::vector<Candidate>& list) {
    for (const Candidate& c : list) {
        if (!isTransmitter(c))
            continue;
        return {true, c.portName, portNumberFromName(c.portName)};
    }
    return {};
}

QString windowsDeviceName(int portNumber, const QString& discoveredName, bool manualMode) {
    QString name;
    if (portNumber >= 1 && portNumber <= 9)
        name = QStringLiteral("com%1").arg(portNumber);
    // Names longer than four characters, such as COM12, need the `\\.\` device prefix on Windows.
    // A discovered COM7 has four, so it keeps the "com7" set above.
    if (!manualMode && discoveredName.size() > 4)
        name = QStringLiteral("\\\\.\\") + discoveredName;
    return name;
}

Choice choose(const QString& name) {
    Choice c;
    c.name = name;
    // The virtual choice returns with `location` still empty: there is no device to open.
    if (name.compare(kVirtual, Qt::CaseInsensitive) == 0) {
        c.isVirtual = true;
        return c;
    }
#ifdef Q_OS_WIN
    c.location = name;
#else
    // An absolute path is kept as given; "ttyUSB0" becomes "/dev/ttyUSB0" and "pts/3" becomes
    // "/dev/pts/3". An empty name would become "/dev/", so `fromSettings` tests for one before
    // calling.
    c.location = name.startsWith(u'/') ? name : QStringLiteral("/dev/") + name;
#endif
    return c;
}

Choice fromSettings(const Settings& settings, bool manualMode, const std::vector<Candidate>& systemList) {
    const IniFile ini = settings.open();
    const QString named = ini.readString(keys::portname.section, keys::portname.key, QString());
    // Tested before any discovery, so a plugged-in transmitter neither replaces the virtual cross
    // nor overwrites the stored port.
    if (named.compare(kVirtual, Qt::CaseInsensitive) == 0)
        return choose(named);
    int number = readKey(ini, keys::commport);
#ifdef Q_OS_WIN
    QString discoveredName;
    if (!manualMode) {
        const Discovered d = discover(systemList);
        if (d.found) {
            // The number and the name must come from the same port: for COM12 the number gives the
            // shown "COM12" and the name gives the location `\\.\COM12`.
            number = d.portNumber;
            discoveredName = d.deviceName;
            settings.writePortSetting(keys::commport, number);
        }
    }
    Choice c;
    c.name = QStringLiteral("COM%1").arg(number);
    c.location = windowsDeviceName(number, discoveredName, manualMode);
    return c;
#else
    // Other systems keep the port's own name. The transmitter is taken when
    // it is the only one plugged in (and stored, for the next start).
    int transmitters = 0;
    QString found;
    for (const Candidate& c : systemList)
        if (isTransmitter(c)) {
            ++transmitters;
            // Holds the last transmitter seen, so it names the right port only when the count ends
            // at exactly one.
            found = c.portName;
        }
    if (!manualMode && transmitters == 1) {
        // Written only when the name differs, so an unchanged port causes no write at each start.
        if (found != named)
            settings.writePortSetting(keys::portname, found);
        return choose(found);
    }
    // Reached in manual mode, or when none or several transmitters are plugged in.
    if (!named.isEmpty())
        return choose(named);
    // `readKey` yields a number even when the key is absent, so `hasKey` is what shows that one
    // was stored. COM numbers start at 1 and ttyS at 0: 3 becomes ttyS2.
    if (manualMode && ini.hasKey(keys::commport.section, keys::commport.key))
        return choose(QStringLiteral("ttyS%1").arg(number - 1));  // a number the operator chose
    Choice none;
    none.transmittersFound = transmitters;
    return none;
#endif
}

namespace {

QString withSystemText(const QString& text, const QString& systemText) {
    if (systemText.isEmpty())
        return text;
    return text + u' ' + words(said(word::SystemSaid, {systemText}));
}

}  // namespace

QString problemText(const PortProblem& p, Audience audience) {
    // What to do names the window's dialog or ledcrossctl's option.
    const Said choose = said(audience == Audience::Window ? word::PortChoose : word::PortChooseCommandLine);
    // The advice to choose a port stands unless a case replaces it, as Busy and Permission do.
    Said what, todo = choose;
    switch (p.cause) {
        case PortProblem::Cause::Missing:
            what = said(word::PortMissing, {p.port});
            break;
        case PortProblem::Cause::Busy:
            // Held by another ledcross program's send: which one, and to wait for it.
            what = p.holder.isEmpty() ? said(word::PortBusy, {p.port})
                                      : said(word::PortBusyBy, {p.port, p.holder});
            todo = said(p.holder.isEmpty() ? word::PortBusyAdvice : word::PortBusyByAdvice);
            break;
        case PortProblem::Cause::Permission:
            what = said(word::PortPermission, {p.port});
            todo = p.group.isEmpty() ? said(word::PortPermissionNoGroup)
                                     : said(word::PortPermissionAdvice, {p.group});
            break;
        case PortProblem::Cause::NotSerial:
            what = said(word::PortNotSerial, {p.port});
            break;
        case PortProblem::Cause::NotChosen:
            what = p.transmitters == 0 ? said(word::PortNoneFound)
                                       : said(word::PortSeveralFound, {QString::number(p.transmitters)});
            // Returns here, so `systemText` is not added for this cause.
            return words(what) + u' ' + words(choose);
        case PortProblem::Cause::Other:
            what = said(word::PortOther, {p.port});
            break;
    }
    return withSystemText(words(what) + u' ' + words(todo), p.systemText);
}

// Gives no advice on what to do, so it needs no `Audience`.
QString lostText(const QString& systemText) {
    return withSystemText(words(word::TransmitterLost), systemText);
}

}  // namespace lc::ports
