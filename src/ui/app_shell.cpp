#include "ui/app_shell.h"

#include "ui/about_form.h"
#include "ui/animation_flash.h"
#include "ui/ask_open.h"
#include "ui/date_window_form.h"
#include "ui/filetype_form.h"
#include "ui/name_form.h"
#include "ui/upgrade_form.h"
#include "ui/virtual_cross_form.h"
#include "device/commands.h"
#include "ui/device_job.h"
#include "ui_about_form.h"
#include "ui/bright_forms.h"
#include "device/commands.h"
#include "ui/device_windows.h"
#include "ui/history_form.h"
#include "ui/regedit_show.h"
#include "ui/formerror.h"
#include "ui/port_error.h"
#include "ui/setform.h"
#include "ui/language_form.h"
#include "ui/main_window.h"
#include "ui/new_time.h"
#include "ui/skin_form.h"
#include "ui/time_form.h"
#include "ui/window_registry.h"

namespace lc {

AppShell::AppShell(const DataHome& home) : home_(home) {}

AppShell::~AppShell() {
    delete main_;  // owns its dialogs
    WindowRegistry::clear();
}

void AppShell::createFirstWindows() {
    main_ = new Ttpform(home_);
    newTime_ = new TnewTime(main_, home_);
    askOpen_ = new TfrmAskOpen(main_);
    history_ = new TfrmHistory(main_, home_);
    portError_ = new TfrmPortErr(home_, main_);
    QObject::connect(portError_, &TfrmPortErr::faqRequested, main_, [this] { main_->openFaq(); });
}

void AppShell::createRemainingWindows() {
    about_ = new Tcorvath(home_, main_);
    QObject::connect(about_, &Tcorvath::transmitterCommandRequested, main_, [this] {
        // Twelve raw sends, answered or not; the panel waits until they are out.
        about_->form()->pnl5->setEnabled(false);
        main_->runDeviceCommand([](Protocol& p, const CancelToken&) { commands::sendTransmitterCommand(p); });
        QObject::connect(main_->deviceJobs(), &DeviceJobRunner::finished, about_,
                         [this] { about_->form()->pnl5->setEnabled(true); }, Qt::SingleShotConnection);
    });
    comm_ = new Tformerror(home_, main_);
    setform_ = new Tsetform(main_, home_);
    names_ = new TnameForm(main_, home_);
    time_ = new TtimeForm(main_, home_);
    filetype_ = new TfiletypeForm(main_);
    skin_ = new TsknForm(main_);
    bright_ = new Tbrightform(main_, home_);
    language_ = new TlanguageForm(main_);
    dateWindow_ = new TFDTsel(main_);
    regedit_ = new TFRegeditShow(main_, home_);
    newBright_ = new TfrmNewBright(main_, bright_);
    delete_ = new Tfrmdel(main_, home_);
    addCross_ = new TfrmAddCross(main_, home_);
    animationFlash_ = new TfrmAnimationFlash(main_);
    upgrade_ = new TfrmUpgrade(main_, home_);
    virtualCross_ = new TfrmVirtualCross(main_, home_);
    QObject::connect(delete_, &Tfrmdel::allCrossesRequested, main_, [this] {
        // Sent without looking for the port and without the communication window.
        const ports::Choice choice = ports::fromSettings(home_.settings(), true, {});
        main_->deviceJobs()->start(choice, [](Protocol& p, const CancelToken&) { commands::sendAllCrosses(p); });
    });
    QObject::connect(newBright_, &TfrmNewBright::sendRequested, main_, &Ttpform::Button6Click);
    QObject::connect(time_, &TtimeForm::sendRequested, main_, &Ttpform::Button6Click);
}

}  // namespace lc
