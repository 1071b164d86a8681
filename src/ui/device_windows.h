// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settings/data_home.h"

#include <QDialog>
#include <memory>

namespace Ui {
class Tfrmdel;
class TfrmAddCross;
}

namespace lc {

class Ttpform;

// The delete window: removes chosen crosses from the device list.
class Tfrmdel : public QDialog {
    Q_OBJECT

public:
    Tfrmdel(Ttpform* main, const DataHome& home);
    ~Tfrmdel() override;

    Ui::Tfrmdel* form() const { return ui_.get(); }
    void fill();
    // "Del": deletes the selected crosses and lists the rest.
    void deleteSelected();

signals:
    // A double-click on the invisible picture: the all-crosses command.
    void allCrossesRequested();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Ttpform* main_;
    DataHome home_;
    std::unique_ptr<Ui::Tfrmdel> ui_;
};

// Adds a cross to the device list by its serial, checked first.
class TfrmAddCross : public QDialog {
    Q_OBJECT

public:
    TfrmAddCross(Ttpform* main, const DataHome& home);
    ~TfrmAddCross() override;

    Ui::TfrmAddCross* form() const { return ui_.get(); }
    // Adds the typed serial; false (and the reason shown) when refused.
    bool add();

private:
    Ttpform* main_;
    DataHome home_;
    std::unique_ptr<Ui::TfrmAddCross> ui_;
};

}  // namespace lc
