// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class TsknForm;
}

namespace lc {

// The style dialog: shows the skin name of the settings; choosing does
// nothing and OK only closes it.
class TsknForm : public QDialog {
    Q_OBJECT
    Q_PROPERTY(QString skinName READ skinName WRITE setSkinName)

public:
    explicit TsknForm(QWidget* parent = nullptr);
    ~TsknForm() override;

    QString skinName() const { return skin_; }
    void setSkinName(const QString& name);

private:
    std::unique_ptr<Ui::TsknForm> ui_;
    QString skin_;
};

}  // namespace lc
