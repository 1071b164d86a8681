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
}

namespace lc {

class Ttpform;

// The brightness panel: automatic or manual at one of three levels, for the
// current program kind. Driven by the quick dialog, the program reader and
// the history restore.
class Tbrightform : public QDialog {
    Q_OBJECT

public:
    Tbrightform(Ttpform* main, const DataHome& home);
    ~Tbrightform() override;

    Ui::Tbrightform* form() const { return ui_.get(); }
    ProgramKind kind() const;
    BrightnessPanelState state() const;
    void setState(const BrightnessPanelState& s);
    // Load: the stored pair of the current program kind onto the buttons.
    void load();
    // "Valider": store what the buttons say.
    void Valider();

protected:
    void showEvent(QShowEvent* event) override;

private:
    Ttpform* main_;
    DataHome home_;
    std::unique_ptr<Ui::Tbrightform> ui_;
};

// The quick brightness dialog: four picture buttons (automatic, low, normal,
// strong) and OK; the first dialog of every program send.
class TfrmNewBright : public QDialog {
    Q_OBJECT

public:
    TfrmNewBright(Ttpform* main, Tbrightform* panel);
    ~TfrmNewBright() override;

    Ui::TfrmNewBright* form() const { return ui_.get(); }
    // Button k (0 automatic … 3 strong).
    void choose(int k);
    void confirm();
    int highlighted() const { return highlighted_; }
    // The command text for the next send (DC digit FF 27, or DE digit).
    QByteArray command() const { return command_; }
    // Mode and level as they stood when the dialog last closed.
    Brightness lastClosed() const { return lastClosed_; }

signals:
    // OK after "BRIGHTNESS CONTROL": the brightness send starts.
    void sendRequested();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void highlight(int k);

    Ttpform* main_;
    Tbrightform* panel_;
    std::unique_ptr<Ui::TfrmNewBright> ui_;
    std::array<QIcon, 4> plain_;
    std::array<QIcon, 4> lit_;
    int highlighted_ = -1;
    bool notConfirmed_ = false;
    QByteArray command_;
    Brightness lastClosed_;
};

}  // namespace lc
