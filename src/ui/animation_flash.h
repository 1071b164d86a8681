// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "program/animation_choice.h"
#include "render/cross_preview.h"

#include <QDialog>
#include <functional>
#include <memory>

namespace Ui {
class TfrmAnimationFlash;
}

class QTimer;

namespace lc {

class Ttpform;
class QtPreviewHost;

// The animation chooser: several animations put into the current program
// at once, each with its speed, pause and static flag, previewed as they
// are chosen. It opens from the main window's animation kind button.
class TfrmAnimationFlash : public QDialog {
    Q_OBJECT

public:
    // Installs the application-wide filter that opens the chooser when the
    // main window's btn1 is pressed.
    explicit TfrmAnimationFlash(Ttpform* main);
    ~TfrmAnimationFlash() override;

    Ui::TfrmAnimationFlash* form() const { return ui_.get(); }
    const AnimationChoice& choice() const { return choice_; }
    int currentEntry() const { return current_; }

    // Captions from the main window, the list, the scratch record, the
    // first entry shown.
    void prepare();
    // Shows catalogue entry `position` (from 1) with its settings.
    void showEntry(int position);
    // Checks or unchecks an entry as its box does; false when refused.
    bool checkEntry(int position, bool on);
    // "OK": the current program's animations become the checked entries.
    void ok();
    // Opens the chooser modally, centred on the main window.
    void openModal();

    // Tests replace the message box and the modal loop.
    void setMessageShower(std::function<void(const QString&)> show) { showMessage_ = std::move(show); }
    void setModalRunner(std::function<void()> run) { runModal_ = std::move(run); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void paintEntries();
    void enableEntryControls(bool on);

    Ttpform* main_;
    std::unique_ptr<Ui::TfrmAnimationFlash> ui_;
    AnimationChoice choice_;
    ProgramKind list_ = ProgramKind::Normal;
    int current_ = 0;
    bool updating_ = false;
    CrossPreview cross_;  // unused by animations, needed by the player
    QtPreviewHost* host_ = nullptr;
    QTimer* Anim_tmr = nullptr;
    QTimer* flashplay = nullptr;
    std::function<void(const QString&)> showMessage_;
    std::function<void()> runModal_;
};

}  // namespace lc
