// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace lc {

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

// The dialogs of the program, made by AppShell in their start-up order and
// handed to the main window once they all exist. A renamed or missing
// dialog fails to compile instead of silently skipping a step.
struct ShellWindows {
    TlanguageForm* language = nullptr;
    TsknForm* skin = nullptr;
    Tcorvath* about = nullptr;
    TtimeForm* hours = nullptr;
    TnewTime* days = nullptr;
    Tbrightform* brightnessPanel = nullptr;
    TfrmNewBright* brightness = nullptr;
    TfrmPortErr* portError = nullptr;
    Tformerror* communication = nullptr;
    Tsetform* port = nullptr;
    TFRegeditShow* selection = nullptr;
    Tfrmdel* deleteCrosses = nullptr;
    TfrmAddCross* addCross = nullptr;
    TfrmHistory* history = nullptr;
    TfrmAnimationFlash* animationChooser = nullptr;
    TfrmAskOpen* askOpen = nullptr;
    TfiletypeForm* itemTypes = nullptr;
    TnameForm* animationNames = nullptr;
    TFDTsel* dateWindow = nullptr;
    TfrmUpgrade* upgrade = nullptr;
    TfrmVirtualCross* virtualCrosses = nullptr;
};

}  // namespace lc
