// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/cli_support.h"
#include "i18n/words.h"
#include "settings/ini_file.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace lc::cli {

int settingsCommand(const QStringList& args, const Context& ctx) {
    const DataHome& home = ctx.home;
    if (args.size() >= 3 && args.size() <= 4 && args[0] == QLatin1String("get")) {
        const IniFile ini(home.settingsPath());
        // A key that is not there, without a default: nothing to say, and
        // a failure (as git config says it).
        if (args.size() == 3 && !ini.hasKey(args[1], args[2]))
            return kFailed;
        const QString value = ini.readString(args[1], args[2], args.value(3));
        if (ctx.json)
            out() << QJsonDocument(QJsonObject{{"section", args[1]}, {"key", args[2]}, {"value", value}})
                         .toJson(QJsonDocument::Compact)
                  << '\n';
        else
            out() << value << '\n';
        return kOk;
    }
    if (args.size() == 4 && args[0] == QLatin1String("set")) {
        // What the file cannot hold as given is refused, not written otherwise.
        for (const QString& name : {args[1], args[2]})
            if (!IniFile::canHoldName(name) || name.trimmed().isEmpty())
                return usageError(words(said(word::SettingNameRefused, {name})));
        if (args[3].contains(u'\r') || args[3].contains(u'\n'))
            return usageError(words(said(word::SettingValueRefused, {args[2]})));
        IniFile ini(home.settingsPath());
        if (!ini.writeString(args[1], args[2], args[3])) {
            err() << "ledcrossctl: cannot write "
                  << (ini.writeError().isEmpty() ? home.settingsPath() : ini.writeError()) << '\n';
            return kFailed;  // an unwritable home, as for every command
        }
        return kOk;
    }
    return usageError(
        QStringLiteral("usage: settings get SECTION KEY [DEFAULT] | settings set SECTION KEY VALUE"));
}

}  // namespace lc::cli
