#include "cli/cli_support.h"
#include "settings/ini_file.h"

namespace lc::cli {

int settingsCommand(const QStringList& args, const Context& ctx) {
    const DataHome& home = ctx.home;
    if (args.size() >= 3 && args.size() <= 4 && args[0] == QLatin1String("get")) {
        const IniFile ini(home.settingsPath());
        out() << ini.readString(args[1], args[2], args.value(3)) << '\n';
        return kOk;
    }
    if (args.size() == 4 && args[0] == QLatin1String("set")) {
        IniFile ini(home.settingsPath());
        if (!ini.writeString(args[1], args[2], args[3])) {
            err() << "ledcrossctl: cannot write " << (ini.writeError().isEmpty() ? home.settingsPath() : ini.writeError())
                  << '\n';
            return kFailed;
        }
        return kOk;
    }
    return usageError(QStringLiteral("usage: settings get SECTION KEY [DEFAULT] | settings set SECTION KEY VALUE"));
}

}  // namespace lc::cli
