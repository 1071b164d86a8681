#pragma once

#include "i18n/messages.h"
#include "support/temp_home.h"
#include "ui/app_shell.h"
#include "ui/main_window.h"
#include "ui_tpform.h"

namespace lc::test {

// The application's windows on a temporary home, main window shown.
struct Shell {
    explicit Shell(const TempHome& home) : shell(home.home()) {
        Messages::instance().clear();
        shell.createFirstWindows();
        shell.createRemainingWindows();
        main()->show();
    }
    Ttpform* main() const { return shell.mainWindow(); }
    Ui::Ttpform* ui() const { return main()->form(); }
    AppShell shell;
};

}  // namespace lc::test
