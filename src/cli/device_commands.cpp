// Device commands from the command line: clock, outline, temperature
// offset, hardware style, version. One status line per exchange.

#include "cli/cli_support.h"
#include "device/commands.h"
#include "device/device_list.h"
#include "device/ports.h"
#include "i18n/languages.h"
#include "i18n/messages.h"
#include "settings/ini_file.h"
#include "settings/settings_keys.h"
#include "sim/link_factory.h"

#include <QDateTime>

namespace lc::cli {

namespace {

// Reports exchanges as status lines; a port that cannot be opened ends the command.
struct LineReporter : Reporter {
    QString portProblem;
    void portError(const QString& reason) override {
        if (portProblem.isEmpty())
            portProblem = reason;
    }
};

struct Targets {
    QList<QByteArray> serials;
    QStringList rest;
    QString error;
};

Targets parseTargets(const QStringList& args, bool single) {
    const Options o = parseOptions(args, {"--to"}, {});
    Targets t;
    if (!o.error.isEmpty()) {
        t.error = o.error;
        return t;
    }
    for (const QString& s : o.value("--to").split(u',', Qt::SkipEmptyParts)) {
        if (s.size() != 10) {
            t.error = QStringLiteral("a serial has 10 characters (\"%1\")").arg(s);
            return t;
        }
        t.serials << s.toLatin1();
    }
    if (t.serials.isEmpty())
        t.error = QStringLiteral("--to SERIAL is required");
    else if (single && t.serials.size() > 1)
        t.error = QStringLiteral("this command takes one serial");
    t.rest = o.positional;
    return t;
}

// Runs exchanges on the chosen port; exit 0 iff all were accepted.
class Session {
public:
    explicit Session(const Context& ctx) {
        // Status texts of the home's language, as the window would show them.
        const IniFile settings = ctx.home.settings().open();
        const QString language =
            settings.readString(keys::Language.section, keys::Language.key, keys::Language.def.toString());
        Messages::instance().load(IniFile(languages::filePath(ctx.home.root(), language)));
        const ports::Choice choice = ctx.port.isEmpty()
                                         ? ports::fromSettings(ctx.home.settings(), false, ports::systemPorts())
                                         : ports::choose(ctx.port);
        if (choice.isVirtual) {
            // The virtual cross plays the crosses of the device list.
            QList<QByteArray> serials;
            for (const QString& s : DeviceList(ctx.home.root()).serials())
                serials << s.toLatin1();
            processVirtualCross()->setSerials(serials);
        }
        transport_ = makeTransport(choice, clock_);
        protocol_ = std::make_unique<Protocol>(*transport_, clock_, &reporter_);
    }
    Protocol& protocol() { return *protocol_; }

    // Prints the exchange's line; false when the port failed (already printed).
    int finish(const QByteArray& serial, const QString& what, bool accepted) {
        if (!reporter_.portProblem.isEmpty()) {
            err() << "ledcrossctl: " << reporter_.portProblem << '\n';
            return kBadUsage;
        }
        out() << serial << ' ' << what << ": " << (accepted ? "accepted" : "not answered") << '\n';
        out().flush();
        if (!accepted)
            failed_ = true;
        return kOk;
    }
    int exitCode() const { return failed_ ? kFailed : kOk; }

private:
    SystemClock clock_;
    LineReporter reporter_;
    std::unique_ptr<Transport> transport_;
    std::unique_ptr<Protocol> protocol_;
    bool failed_ = false;
};

template <class Fn>
int forEachTarget(const QList<QByteArray>& serials, const Context& ctx, Fn fn) {
    Session session(ctx);
    for (const QByteArray& s : serials)
        if (const int rc = fn(session, s); rc != kOk)
            return rc;
    return session.exitCode();
}

}  // namespace

int setTimeCommand(const QStringList& args, const Context& ctx) {
    const Targets t = parseTargets(args, false);
    if (!t.error.isEmpty() || !t.rest.isEmpty())
        return usageError(t.error.isEmpty() ? QStringLiteral("usage: set-time --to SERIAL[,SERIAL…]") : t.error);
    return forEachTarget(t.serials, ctx, [](Session& s, const QByteArray& serial) {
        const QDateTime now = QDateTime::currentDateTime();
        return s.finish(serial, QStringLiteral("clock %1").arg(now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))),
                        commands::sendClock(s.protocol(), serial, now));
    });
}

int outlineCommand(const QStringList& args, const Context& ctx) {
    const Targets t = parseTargets(args, true);
    if (!t.error.isEmpty())
        return usageError(t.error);
    if (t.rest.size() != 1 || (t.rest[0] != QLatin1String("0") && t.rest[0] != QLatin1String("1")))
        return usageError(QStringLiteral("usage: outline --to SERIAL 0|1"));
    const int v = t.rest[0].toInt();
    return forEachTarget(t.serials, ctx, [v](Session& s, const QByteArray& serial) {
        return s.finish(serial, QStringLiteral("outline %1").arg(v), commands::sendOutline(s.protocol(), serial, v));
    });
}

int tempOffsetCommand(const QStringList& args, const Context& ctx) {
    const Targets t = parseTargets(args, true);
    if (!t.error.isEmpty())
        return usageError(t.error);
    bool ok = false;
    const int v = t.rest.size() == 1 ? t.rest[0].toInt(&ok) : 0;
    if (!ok || v < -10 || v > 10)
        return usageError(QStringLiteral("usage: temp-offset --to SERIAL N (N from -10 to 10)"));
    return forEachTarget(t.serials, ctx, [v](Session& s, const QByteArray& serial) {
        return s.finish(serial, QStringLiteral("temperature offset %1").arg(v),
                        commands::sendTemperatureOffset(s.protocol(), serial, v));
    });
}

int hardStyleCommand(const QStringList& args, const Context& ctx) {
    const Targets t = parseTargets(args, true);
    if (!t.error.isEmpty())
        return usageError(t.error);
    const QString style = t.rest.value(0).toLower();
    if (t.rest.size() != 1 || (style != QLatin1String("dm13") && style != QLatin1String("595")))
        return usageError(QStringLiteral("usage: hard-style --to SERIAL dm13|595"));
    const int v = style == QLatin1String("595") ? 1 : 0;
    return forEachTarget(t.serials, ctx, [v, style](Session& s, const QByteArray& serial) {
        return s.finish(serial, QStringLiteral("hardware style %1").arg(style.toUpper()),
                        commands::sendHardStyle(s.protocol(), serial, v));
    });
}

int versionCommand(const QStringList& args, const Context& ctx) {
    const Targets t = parseTargets(args, false);
    if (!t.error.isEmpty() || !t.rest.isEmpty())
        return usageError(t.error.isEmpty() ? QStringLiteral("usage: version --to SERIAL[,SERIAL…]") : t.error);
    return forEachTarget(t.serials, ctx, [](Session& s, const QByteArray& serial) {
        const commands::VersionReply v =
            commands::queryVersion(s.protocol(), serial, s.protocol().timing().versionAnswerMs);
        if (v.answered && v.version != 0)
            return s.finish(serial, QStringLiteral("version %1").arg(commands::versionLabel(v.version, QString::fromLatin1(serial))),
                            true);
        return s.finish(serial, QStringLiteral("version"), v.answered);
    });
}

}  // namespace lc::cli
