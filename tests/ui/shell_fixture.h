#pragma once

#include "i18n/messages.h"
#include "support/temp_home.h"
#include "ui/app_shell.h"
#include "ui/main_window.h"
#include "ui_tpform.h"

namespace lc::test {

// The application's windows on a temporary home; the main window shown
// (its start-up sequence run, messages of earlier tests forgotten) unless
// the test drives the dialogs alone.
struct Shell {
    explicit Shell(const TempHome& home, bool showMain = true) : shell(home.home()) {
        if (showMain)
            Messages::instance().clear();
        shell.createFirstWindows();
        shell.createRemainingWindows();
        if (showMain)
            main()->show();
    }
    Ttpform* main() const { return shell.mainWindow(); }
    Ui::Ttpform* ui() const { return main()->form(); }
    AppShell shell;
};

}  // namespace lc::test
