// SPDX-License-Identifier: GPL-3.0-or-later
// Device commands from the command line: clock, outline, temperature
// offset, hardware style, version. One status line per exchange.

#include "cli/cli_support.h"
#include "cli/session.h"
#include "device/commands.h"

namespace lc::cli {

namespace {

// Runs fn once per serial, in list order, over one shared Session. The first result other than kOk
// is returned at once, so printJson and exitCode are reached only when no call gave such a code.
template <class Fn>
int forEachTarget(const QList<QByteArray>& serials, const Context& ctx, Fn fn) {
    Session session(ctx);
    for (const QByteArray& s : serials) {
        // Leaves by break rather than return, so what the crosses already asked have answered is
        // still printed and still sets the exit code.
        if (stopRequest().cancelled())
            break;  // the crosses after it are not asked
        if (const int rc = fn(session, s); rc != kOk)
            return rc;
    }
    session.printJson();
    return session.exitCode();
}

}  // namespace

int outlineCommand(const QStringList& args, const Context& ctx) {
    const Targets t = parseTargets(args, {}, true);
    if (!t.error.isEmpty())
        return usageError(t.error);
    // The size is tested first because t.rest[0] needs an element. Only the exact texts 0 and 1
    // pass ("01" does not), so toInt below cannot fail.
    if (t.rest.size() != 1 || (t.rest[0] != QLatin1String("0") && t.rest[0] != QLatin1String("1")))
        return usageError(QStringLiteral("usage: outline --to SERIAL 0|1"));
    const int v = t.rest[0].toInt();
    return forEachTarget(t.serials, ctx, [v](Session& s, const QByteArray& serial) {
        return s.finish(serial, QStringLiteral("outline %1").arg(v),
                        commands::sendOutline(s.protocol(), serial, v));
    });
}

int tempOffsetCommand(const QStringList& args, const Context& ctx) {
    const Targets t = parseTargets(args, {}, true);
    if (!t.error.isEmpty())
        return usageError(t.error);
    bool ok = false;
    // With no value, or more than one, ok stays false and the usage error below covers that case
    // along with text that is not a number. -10 and 10 are accepted, 11 is refused.
    const int v = t.rest.size() == 1 ? t.rest[0].toInt(&ok) : 0;
    if (!ok || v < -10 || v > 10)
        return usageError(QStringLiteral("usage: temp-offset --to SERIAL N (N from -10 to 10)"));
    return forEachTarget(t.serials, ctx, [v](Session& s, const QByteArray& serial) {
        return s.finish(serial, QStringLiteral("temperature offset %1").arg(v),
                        commands::sendTemperatureOffset(s.protocol(), serial, v));
    });
}

int hardStyleCommand(const QStringList& args, const Context& ctx) {
    const Targets t = parseTargets(args, {}, true);
    if (!t.error.isEmpty())
        return usageError(t.error);
    // value(0) gives an empty string when no argument is left, so the size can be tested
    // afterwards. Lowercasing lets DM13 and dm13 both match.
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
    const Targets t = parseTargets(args);
    if (!t.error.isEmpty() || !t.rest.isEmpty())
        return usageError(t.error.isEmpty() ? QStringLiteral("usage: version --to SERIAL[,SERIAL…]")
                                            : t.error);
    // Runs before forEachTarget creates the Session, so a failure here ends the command before a
    // cross is asked.
    if (const int rc = checkHistoryWritable(ctx); rc != kOk)
        return rc;
    return forEachTarget(t.serials, ctx, [&ctx](Session& s, const QByteArray& serial) {
        return s.finishVersion(serial,
                               readCrossVersion(s.protocol(), ctx.home, QString::fromLatin1(serial), serial));
    });
}

}  // namespace lc::cli
