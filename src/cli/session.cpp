#include "cli/session.h"

#include "device/device_list.h"
#include "device/ports.h"
#include "i18n/languages.h"
#include "i18n/messages.h"
#include "settings/ini_file.h"
#include "settings/settings_keys.h"
#include "sim/link_factory.h"

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif
#include <cstdio>

namespace lc::cli {

void LineReporter::portError(const QString& reason) {
    if (portProblem.isEmpty())
        portProblem = reason;
}

void LineReporter::exchange(const QString& what, bool accepted) {
    if (printExchanges) {
        out() << what << ": " << (accepted ? "accepted" : "not answered") << '\n';
        out().flush();
    }
}

namespace {

QString hexByte(int b) { return QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0')).toUpper(); }

QString refusal(int answer, int expected) {
    return QStringLiteral("refused (answer %1, expected %2)").arg(hexByte(answer), hexByte(expected));
}

}  // namespace

void LineReporter::refused(const QString& what, int answer, int expected) {
    if (printExchanges) {
        out() << what << ": " << refusal(answer, expected) << '\n';
        out().flush();
    }
}

void LineReporter::progress(int percent) {
    if (!showProgress || percent == lastProgress)
        return;
    lastProgress = percent;
    if (stderrIsTerminal())
        err() << "\rprogress " << percent << "%" << (percent >= 100 ? "\n" : "");
    else
        err() << "progress " << percent << "%\n";
    err().flush();
}

void LineReporter::endProgress() {
    if (showProgress && lastProgress >= 0 && lastProgress < 100 && stderrIsTerminal()) {
        err() << '\n';
        err().flush();
    }
    lastProgress = -1;
}

bool stderrIsTerminal() {
#ifdef Q_OS_WIN
    return _isatty(_fileno(stderr)) != 0;
#else
    return isatty(STDERR_FILENO) != 0;
#endif
}

void LineReporter::note(const QString& text) {
    // Such as a skipped item; answers have their own lines.
    if (printExchanges) {
        out() << "note: " << text << '\n';
        out().flush();
    }
}

Session::Session(const Context& ctx) {
    // Status texts of the home's language, as the window would show them.
    const IniFile settings = ctx.home.settings().open();
    const QString language =
        settings.readString(keys::Language.section, keys::Language.key, keys::Language.def.toString());
    Messages::instance().load(IniFile(languages::filePath(ctx.home.root(), language)));
    const ports::Choice choice = ctx.port.isEmpty()
                                     ? ports::fromSettings(ctx.home.settings(), false, ports::systemPorts())
                                     : ports::choose(ctx.port);
    if (choice.isVirtual) {
        virtual_ = true;
        dumpFolder_ = ctx.home.filePath(u"virtual-cross");
        // The virtual cross plays the crosses of the device list.
        QList<QByteArray> serials;
        for (const QString& s : DeviceList(ctx.home.root()).serials())
            serials << s.toLatin1();
        processVirtualCross()->setSerials(serials);
    }
    transport_ = makeTransport(choice, clock_);
    protocol_ = std::make_unique<Protocol>(*transport_, clock_, &reporter_);
}

Session::~Session() {
    if (virtual_)
        dumpVirtualCross(*processVirtualCross(), dumpFolder_);
}

int Session::finish(const QByteArray& serial, const QString& what, bool accepted) {
    QString outcome = QStringLiteral("accepted");
    if (!accepted)
        outcome = protocol_->lastAnswer() >= 0 ? refusal(protocol_->lastAnswer(), protocol_->lastExpected())
                                               : QStringLiteral("not answered");
    return finishWith(serial, what, outcome, accepted);
}

int Session::finishWith(const QByteArray& serial, const QString& what, const QString& outcome, bool accepted) {
    if (!reporter_.portProblem.isEmpty()) {
        err() << "ledcrossctl: " << reporter_.portProblem << '\n';
        return kBadUsage;
    }
    out() << serial << ' ' << what << ": " << outcome << '\n';
    out().flush();
    if (!accepted)
        failed_ = true;
    return kOk;
}

int Session::conclude(bool allAccepted) {
    if (!reporter_.portProblem.isEmpty()) {
        err() << "ledcrossctl: " << reporter_.portProblem << '\n';
        return kBadUsage;
    }
    return allAccepted ? kOk : kFailed;
}

QList<QByteArray> splitSerials(const QString& text, QString* error) {
    QList<QByteArray> out;
    for (const QString& s : text.split(u',', Qt::SkipEmptyParts)) {
        // The same check as the add-cross dialog's.
        if (!DeviceList::checkSerial(s.trimmed(), error))
            return {};
        out << s.trimmed().toLatin1();
    }
    if (out.isEmpty())
        *error = QStringLiteral("--to SERIAL is required");
    return out;
}

Targets parseTargets(const QStringList& args, const QSet<QString>& flags, bool single) {
    const Options o = parseOptions(args, {"--to"}, flags);
    Targets t;
    if (!o.error.isEmpty()) {
        t.error = o.error;
        return t;
    }
    t.serials = splitSerials(o.value("--to"), &t.error);
    if (!t.error.isEmpty())
        return t;
    if (single && t.serials.size() > 1)
        t.error = QStringLiteral("this command takes one serial");
    t.rest = o.positional;
    t.flags = o.flags;
    return t;
}

}  // namespace lc::cli
