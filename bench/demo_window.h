// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The main window as the measured runs use it: a seeded home in a scratch
// folder with one LD cross on the virtual port, every window made, the main
// one shown and a normal program begun (a text item waits for its text).

#include "settings/data_home.h"
#include "settings/settings_keys.h"
#include "ui/app_shell.h"
#include "ui/main_window.h"

#include <QFile>
#include <QTemporaryDir>
#include <memory>

namespace lc::bench {

struct DemoWindow {
    QTemporaryDir dir;
    std::unique_ptr<AppShell> shell;

    DemoWindow() {
        DataHome::copyMissing(QStringLiteral(LEDCROSS_SEED_DIR_FOR_BENCH), dir.path());
        const DataHome home(dir.path());
        home.settings().write(keys::portname, QStringLiteral("virtual"));
        QFile cross(home.filePath(u"Regedit/LD010-0006.ini"));
        if (cross.open(QIODevice::WriteOnly))
            cross.write("[system]\nusing=0\n");
        cross.close();
        shell = std::make_unique<AppShell>(home);
        shell->createFirstWindows();
        shell->createRemainingWindows();
        main()->show();
        main()->btn11Click();
    }
    Ttpform* main() const { return shell->mainWindow(); }
};

}  // namespace lc::bench
