// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settings/data_home.h"

#include <QDialog>
#include <memory>

namespace Ui {
class Tfrmdel;
class TfrmAddCross;
}  // namespace Ui

namespace lc {

// The delete window: removes chosen crosses from the device list.
class Tfrmdel : public QDialog {
    Q_OBJECT

public:
    explicit Tfrmdel(const DataHome& home, QWidget* parent = nullptr);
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
    DataHome home_;
    std::unique_ptr<Ui::Tfrmdel> ui_;
};

// Adds a cross to the device list by its serial, checked first.
class TfrmAddCross : public QDialog {
    Q_OBJECT

public:
    explicit TfrmAddCross(const DataHome& home, QWidget* parent = nullptr);
    ~TfrmAddCross() override;

    Ui::TfrmAddCross* form() const { return ui_.get(); }
    // Adds the typed serial; false (and the reason shown) when refused.
    bool add();

signals:
    // The device list has one cross more.
    void crossAdded();

private:
    DataHome home_;
    std::unique_ptr<Ui::TfrmAddCross> ui_;
};

}  // namespace lc
