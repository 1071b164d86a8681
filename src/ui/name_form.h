// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settings/data_home.h"

#include <QDialog>
#include <memory>

class QLineEdit;

namespace Ui {
class TnameForm;
}

namespace lc {

// The animation names dialog: the display names of the first 29 animations
// in the settings ([name] n1..n29). OK writes them when the settings file
// can be written. The lists of animations show the catalogue's names, so
// that the name chosen is the animation made.
class TnameForm : public QDialog {
    Q_OBJECT

public:
    static constexpr int kNames = 29;

    TnameForm(QWidget* parent, const DataHome& home);
    ~TnameForm() override;

    Ui::TnameForm* form() const { return ui_.get(); }
    QLineEdit* edit(int k) const;  // Edit1..Edit29
    // Fills the edits from the settings.
    void load();
    // Writes the names (only when the settings file can be made writable)
    // and closes; false when nothing was written.
    bool ok();

protected:
    void showEvent(QShowEvent* event) override;

private:
    DataHome home_;
    std::unique_ptr<Ui::TnameForm> ui_;
};

}  // namespace lc
