#pragma once

#include "settings/data_home.h"

namespace lc {

class Ttpform;
class TlanguageForm;
class TsknForm;
class Tcorvath;
class TtimeForm;
class TnewTime;
class Tbrightform;
class TfrmNewBright;
class TfrmPortErr;
class Tformerror;
class Tsetform;
class TFRegeditShow;
class Tfrmdel;
class TfrmAddCross;
class TfrmHistory;
class TfrmAnimationFlash;
class TfrmAskOpen;
class TfiletypeForm;
class TnameForm;
class TFDTsel;
class TfrmUpgrade;
class TfrmVirtualCross;

// Creates the program's windows in their start-up order and keeps them for
// the whole run.
class AppShell {
public:
    explicit AppShell(const DataHome& home);
    ~AppShell();

    // The main window and the dialogs made before the splash.
    void createFirstWindows();
    // The dialogs made after the splash.
    void createRemainingWindows();

    Ttpform* mainWindow() const { return main_; }
    TlanguageForm* languageForm() const { return language_; }
    TsknForm* skinForm() const { return skin_; }
    Tcorvath* aboutBox() const { return about_; }
    TtimeForm* timeForm() const { return time_; }
    TnewTime* newTime() const { return newTime_; }
    Tbrightform* brightForm() const { return bright_; }
    TfrmNewBright* newBright() const { return newBright_; }
    TfrmPortErr* portError() const { return portError_; }
    Tformerror* communication() const { return comm_; }
    Tsetform* portDialog() const { return setform_; }
    TFRegeditShow* selectionWindow() const { return regedit_; }
    Tfrmdel* deleteWindow() const { return delete_; }
    TfrmAddCross* addCrossDialog() const { return addCross_; }
    TfrmHistory* historyWindow() const { return history_; }
    TfrmAnimationFlash* animationChooser() const { return animationFlash_; }
    TfrmAskOpen* askOpen() const { return askOpen_; }
    TfiletypeForm* itemTypeDialog() const { return filetype_; }
    TnameForm* animationNames() const { return names_; }
    TFDTsel* dateWindowDialog() const { return dateWindow_; }
    TfrmUpgrade* upgradeWindow() const { return upgrade_; }
    TfrmVirtualCross* virtualCrossWindow() const { return virtualCross_; }

private:
    DataHome home_;
    // The main window owns the dialogs; all live until the shell ends.
    Ttpform* main_ = nullptr;
    TlanguageForm* language_ = nullptr;
    TsknForm* skin_ = nullptr;
    Tcorvath* about_ = nullptr;
    TtimeForm* time_ = nullptr;
    TnewTime* newTime_ = nullptr;
    Tbrightform* bright_ = nullptr;
    TfrmNewBright* newBright_ = nullptr;
    TfrmPortErr* portError_ = nullptr;
    Tformerror* comm_ = nullptr;
    Tsetform* setform_ = nullptr;
    TFRegeditShow* regedit_ = nullptr;
    Tfrmdel* delete_ = nullptr;
    TfrmAddCross* addCross_ = nullptr;
    TfrmHistory* history_ = nullptr;
    TfrmAnimationFlash* animationFlash_ = nullptr;
    TfrmAskOpen* askOpen_ = nullptr;
    TfiletypeForm* filetype_ = nullptr;
    TnameForm* names_ = nullptr;
    TFDTsel* dateWindow_ = nullptr;
    TfrmUpgrade* upgrade_ = nullptr;
    TfrmVirtualCross* virtualCross_ = nullptr;
};

}  // namespace lc
