// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settings/data_home.h"
#include "ui/shell_windows.h"

namespace lc {

class Ttpform;

// Creates the program's windows in their start-up order and keeps them for
// the whole run.
class AppShell {
public:
    explicit AppShell(const DataHome& home);
    ~AppShell();

    // The main window.
    void createFirstWindows();
    // The dialogs; then the main window gets them all.
    // Once only: a second call does nothing.
    void createRemainingWindows();
    // The same, left until something first wants one of them: the start
    // makes and translates none.
    void createRemainingWindowsOnFirstUse();

    Ttpform* mainWindow() const { return main_; }
    const ShellWindows& windows() const { return w_; }
    TlanguageForm* languageForm() const { return w_.language; }
    TsknForm* skinForm() const { return w_.skin; }
    Tcorvath* aboutBox() const { return w_.about; }
    TtimeForm* timeForm() const { return w_.hours; }
    TnewTime* newTime() const { return w_.days; }
    Tbrightform* brightForm() const { return w_.brightnessPanel; }
    TfrmNewBright* newBright() const { return w_.brightness; }
    TfrmPortErr* portError() const { return w_.portError; }
    Tformerror* communication() const { return w_.communication; }
    Tsetform* portDialog() const { return w_.port; }
    TFRegeditShow* selectionWindow() const { return w_.selection; }
    Tfrmdel* deleteWindow() const { return w_.deleteCrosses; }
    TfrmAddCross* addCrossDialog() const { return w_.addCross; }
    TfrmHistory* historyWindow() const { return w_.history; }
    TfrmAnimationFlash* animationChooser() const { return w_.animationChooser; }
    TfrmAskOpen* askOpen() const { return w_.askOpen; }
    TfiletypeForm* itemTypeDialog() const { return w_.itemTypes; }
    TnameForm* animationNames() const { return w_.animationNames; }
    TFDTsel* dateWindowDialog() const { return w_.dateWindow; }
    TfrmUpgrade* upgradeWindow() const { return w_.upgrade; }
    TfrmVirtualCross* virtualCrossWindow() const { return w_.virtualCrosses; }

private:
    void seedPreviews();

    DataHome home_;
    // The main window owns the dialogs; all live until the shell ends.
    Ttpform* main_ = nullptr;
    ShellWindows w_;
};

}  // namespace lc
