// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "schedule/brightness.h"
#include "settings/data_home.h"

#include <QDialog>
#include <QIcon>
#include <array>
#include <memory>

namespace Ui {
class Tbrightform;
class TfrmNewBright;
}  // namespace Ui

namespace lc {

class SendSession;

// The brightness panel: automatic or manual at one of three levels, for the
// current program kind. Driven by the quick dialog, the program reader and
// the history restore.
class Tbrightform : public QDialog {
    Q_OBJECT

public:
    Tbrightform(QWidget* parent, SendSession& session, const DataHome& home);
    ~Tbrightform() override;

    Ui::Tbrightform* form() const { return ui_.get(); }
    ProgramKind kind() const;
    BrightnessPanelState state() const;
    void setState(const BrightnessPanelState& s);
    // Load: the stored pair of the current program kind onto the buttons.
    void load();
    // "Valider": store what the buttons say; false when it could not be written.
    bool Valider();

protected:
    void showEvent(QShowEvent* event) override;

private:
    SendSession& session_;
    DataHome home_;
    std::unique_ptr<Ui::Tbrightform> ui_;
};

// The quick brightness dialog: four picture buttons (automatic, low, normal,
// strong) and OK; the first dialog of every program send.
class TfrmNewBright : public QDialog {
    Q_OBJECT

public:
    TfrmNewBright(QWidget* parent, SendSession& session, Tbrightform* panel, const DataHome& home);
    ~TfrmNewBright() override;

    Ui::TfrmNewBright* form() const { return ui_.get(); }
    // Button k (0 automatic … 3 strong).
    void choose(int k);
    // OK: the choice is stored (a failed write is said and the dialog
    // stays), then the dialog closes and the send of "BRIGHTNESS CONTROL" starts.
    void confirm();
    int highlighted() const { return highlighted_; }
    // Mode and level as they stood when the dialog last closed, and the
    // program they were for.
    Brightness lastClosed() const { return lastClosed_; }
    ProgramKind lastClosedKind() const { return lastClosedKind_; }

signals:
    // OK after "BRIGHTNESS CONTROL": the brightness send starts.
    void sendRequested();

protected:
    void showEvent(QShowEvent* event) override;
    // Every way of closing comes here: unconfirmed, the send chain stops.
    void done(int result) override;

private:
    void highlight(int k);

    SendSession& session_;
    Tbrightform* panel_;
    DataHome home_;
    std::unique_ptr<Ui::TfrmNewBright> ui_;
    std::array<QIcon, 4> plain_;
    std::array<QIcon, 4> lit_;
    int highlighted_ = -1;
    bool notConfirmed_ = false;
    Brightness lastClosed_;
    ProgramKind lastClosedKind_ = ProgramKind::Normal;
};

}  // namespace lc
