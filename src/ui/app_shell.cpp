#include "ui/app_shell.h"

#include "ui/about_form.h"
#include "ui/language_form.h"
#include "ui/main_window.h"
#include "ui/skin_form.h"
#include "ui/window_registry.h"

namespace lc {

AppShell::AppShell(const DataHome& home) : home_(home) {}

AppShell::~AppShell() {
    delete main_;  // owns its dialogs
    WindowRegistry::clear();
}

void AppShell::createFirstWindows() { main_ = new Ttpform(home_); }

void AppShell::createRemainingWindows() {
    about_ = new Tcorvath(home_, main_);
    skin_ = new TsknForm(main_);
    language_ = new TlanguageForm(main_);
}

}  // namespace lc
