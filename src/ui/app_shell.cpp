// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/app_shell.h"

#include "ui/mnemonics.h"

#include <QApplication>
#include <QIcon>
#include <QTextStream>

#include "device/commands.h"
#include "ui/about_form.h"
#include "ui/animation_flash.h"
#include "ui/ask_open.h"
#include "ui/bright_forms.h"
#include "ui/date_window_form.h"
#include "ui/device_job.h"
#include "ui/device_windows.h"
#include "ui/filetype_form.h"
#include "ui/formerror.h"
#include "ui/history_form.h"
#include "ui/language_controller.h"
#include "ui/language_form.h"
#include "ui/main_window.h"
#include "ui/name_form.h"
#include "ui/new_time.h"
#include "ui/port_controller.h"
#include "ui/port_error.h"
#include "ui/regedit_show.h"
#include "ui/setform.h"
#include "ui/skin_form.h"
#include "ui/time_form.h"
#include "ui/upgrade_form.h"
#include "ui/virtual_cross_form.h"
#include "ui/window_registry.h"
#include "ui_about_form.h"

#include <QIconEngine>
#include <QPainter>
#include <map>

namespace lc {

namespace {

// The program's icon in the sizes it ships, each read when something first
// draws it at that size (a desktop that shows window icons asks for them;
// one that takes the icon from the desktop file never does).
class ShippedIconEngine : public QIconEngine {
public:
    ShippedIconEngine() {
        for (const int size : {48, 128, 256})
            files_[size] = QStringLiteral(":/icons/ledcross-%1.png").arg(size);
    }
    QIconEngine* clone() const override { return new ShippedIconEngine(*this); }
    QString key() const override { return QStringLiteral("ledcross-shipped"); }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
        QList<QSize> sizes;
        for (const auto& [size, file] : files_)
            sizes << QSize(size, size);
        return sizes;
    }
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
        const int side = std::min(size.width(), size.height());
        return QSize(std::min(side, fitting(side)), std::min(side, fitting(side)));
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        const int side = fitting(std::min(size.width(), size.height()));
        QPixmap& loaded = loaded_[side];
        if (loaded.isNull())
            loaded.load(files_.at(side));
        const QSize wanted = actualSize(size, mode, state);
        return loaded.size() == wanted ? loaded
                                       : loaded.scaled(wanted, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        painter->drawPixmap(rect, pixmap(rect.size(), mode, state));
    }

private:
    // The smallest shipped size at least `side`, else the largest.
    int fitting(int side) const {
        const auto at = files_.lower_bound(side);
        return at == files_.end() ? files_.rbegin()->first : at->first;
    }
    std::map<int, QString> files_;
    std::map<int, QPixmap> loaded_;
};

}  // namespace

AppShell::AppShell(const DataHome& home) : home_(home) {
    // Every window and dialog carries the program's icon.
    QApplication::setWindowIcon(QIcon(new ShippedIconEngine));
}

AppShell::~AppShell() {
    delete main_;  // owns its dialogs
    WindowRegistry::clear();
}

void AppShell::createFirstWindows() {
    // Alt with a letter no control takes never types into a field.
    ignoreUntakenAltLetters();
    main_ = new Ttpform(home_);
}

void AppShell::createRemainingWindowsOnFirstUse() {
    main_->setWindowMaker([this] { createRemainingWindows(); });
    // A fresh home gets its preview pictures once the window is painted:
    // the window's own preview may want them before any dialog is used.
    QObject::connect(main_, &Ttpform::firstPainted, main_, [this] {
        QMetaObject::invokeMethod(
            main_, [this] { seedPreviews(); }, Qt::QueuedConnection);
    });
}

void AppShell::seedPreviews() {
    // Said when it fails, and the next start tries again.
    if (QString why; !home_.seedPendingPreviews(&why))
        QTextStream(stderr) << "ledcross: " << why << '\n';
}

void AppShell::createRemainingWindows() {
    if (w_.about)
        return;
    main_->setWindowMaker(nullptr);
    // A fresh home has its preview pictures before any window that shows them.
    seedPreviews();
    SendSession& session = main_->sendSession();
    w_.days = new TnewTime(main_, session, home_);
    w_.askOpen = new TfrmAskOpen(main_);
    w_.history = new TfrmHistory(main_, home_);
    w_.portError = new TfrmPortErr(home_, main_);
    QObject::connect(w_.portError, &TfrmPortErr::faqRequested, main_, [this] { main_->openFaq(); });
    w_.about = new Tcorvath(home_, main_);
    QObject::connect(w_.about, &Tcorvath::transmitterCommandRequested, main_, [this] {
        // Twelve raw sends, answered or not; the panel waits until they are out.
        w_.about->form()->pnl5->setEnabled(false);
        main_->port().runCommand(
            [](Protocol& p, const CancelToken&) { commands::sendTransmitterCommand(p); });
        QObject::connect(
            &main_->port().jobs(), &DeviceJobRunner::finished, w_.about,
            [this] { w_.about->form()->pnl5->setEnabled(true); }, Qt::SingleShotConnection);
    });
    w_.communication = new Tformerror(home_, main_);
    w_.port = new Tsetform(main_->port(), home_, main_);
    QObject::connect(w_.port, &Tsetform::virtualCrossesRequested, main_, &Ttpform::showVirtualCrosses);
    w_.animationNames = new TnameForm(main_, home_);
    w_.hours = new TtimeForm(main_, session, home_);
    w_.itemTypes = new TfiletypeForm(main_);
    w_.skin = new TsknForm(main_);
    w_.brightnessPanel = new Tbrightform(main_, session, home_);
    w_.language = new TlanguageForm(main_->language(), home_, main_->prompts(), main_);
    w_.dateWindow = new TFDTsel(main_);
    w_.selection = new TFRegeditShow(main_, session, home_);
    w_.brightness = new TfrmNewBright(main_, session, w_.brightnessPanel, home_);
    w_.deleteCrosses = new Tfrmdel(home_, main_);
    w_.addCross = new TfrmAddCross(home_, main_);
    QObject::connect(w_.addCross, &TfrmAddCross::crossAdded, main_, &Ttpform::countDevices);
    w_.animationChooser = new TfrmAnimationFlash(main_);
    w_.upgrade = new TfrmUpgrade(main_->port(), main_->language(), home_, main_);
    QObject::connect(w_.upgrade, &TfrmUpgrade::titleMayHaveChanged, main_, &Ttpform::refreshProductTitle);
    QObject::connect(w_.upgrade, &TfrmUpgrade::quitRequested, main_, &QWidget::close);
    w_.virtualCrosses =
        new TfrmVirtualCross(main_->port(), main_->catalogue(), w_.brightness, w_.hours, home_, main_);
    QObject::connect(w_.deleteCrosses, &Tfrmdel::allCrossesRequested, main_, [this] {
        // Sent without looking for the port and without the communication window.
        const ports::Choice choice = ports::fromSettings(home_.settings(), true, {});
        main_->port().jobs().start(choice,
                                   [](Protocol& p, const CancelToken&) { commands::sendAllCrosses(p); });
    });
    QObject::connect(w_.brightness, &TfrmNewBright::sendRequested, main_, &Ttpform::sendNormal);
    QObject::connect(w_.hours, &TtimeForm::sendRequested, main_, &Ttpform::sendNormal);
    main_->setWindows(w_);
}

}  // namespace lc
