// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class TfiletypeForm;
}

namespace lc {

class Ttpform;

// The item-type dialog: the kinds of item and the animations of the
// catalogue; OK makes a new item of the chosen kind in the program being
// edited, as the kind buttons do. The kind names here are the captions of
// new date, time and temperature items.
class TfiletypeForm : public QDialog {
    Q_OBJECT

public:
    explicit TfiletypeForm(Ttpform* main);
    ~TfiletypeForm() override;

    Ui::TfiletypeForm* form() const { return ui_.get(); }
    // Kind entry 0 text, 1 two lines, 2 animation, 3 date, 4 time, 5 temperature.
    QString kindLabel(int entry) const;
    // The names of the animation list (the animation names dialog replaces them).
    void setAnimationNames(const QStringList& names);
    void chooseKind(int entry);
    void chooseAnimation(int index);
    // "OK": the item is made and the dialog closes.
    void ok();

protected:
    void showEvent(QShowEvent* event) override;

private:
    Ttpform* main_;
    std::unique_ptr<Ui::TfiletypeForm> ui_;
};

}  // namespace lc
