// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settings/data_home.h"

#include <QDialog>
#include <memory>

namespace Ui {
class TlanguageForm;
}

namespace lc {

class LanguageController;
struct Prompts;

// The language chooser: lists the language files of the home and applies
// the chosen one to every window.
class TlanguageForm : public QDialog {
    Q_OBJECT

public:
    TlanguageForm(LanguageController& language, const DataHome& home, const Prompts& prompts,
                  QWidget* mainWindow);
    ~TlanguageForm() override;

    Ui::TlanguageForm* form() const { return ui_.get(); }
    // Fills the list as on showing.
    void fillLanguages();
    // Applies the chosen language everywhere, stores it and closes.
    void choose();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    LanguageController& language_;
    DataHome home_;
    const Prompts& prompts_;
    std::unique_ptr<Ui::TlanguageForm> ui_;
};

}  // namespace lc
