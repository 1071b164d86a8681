// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "device/upgrade.h"
#include "device/upgrade_package.h"
#include "settings/data_home.h"

#include <QDialog>
#include <QThread>
#include <functional>
#include <memory>

namespace Ui {
class TfrmUpgrade;
}

namespace lc {

class LanguageController;
class PortController;

// The upgrade window: the version of every listed cross, the version an
// upgrade package brings, and the upload of the package's firmware and
// animations (on the device worker, with the progress bar; "Cancel" stops
// after the current block). When the package also updates the program, the
// window asks the program to end so that ledcross-updater can take over.
class TfrmUpgrade : public QDialog {
    Q_OBJECT

public:
    TfrmUpgrade(PortController& port, LanguageController& language, const DataHome& home,
                QWidget* parent = nullptr);
    ~TfrmUpgrade() override;

    Ui::TfrmUpgrade* form() const { return ui_.get(); }

    // "CHECK MY CURRENT VERSION", "UPGRADE MY VERSION ", "LOAD".
    void btn1Click();
    void btn2Click();
    void btn3Click();
    // The package chosen in btn2's dialog (tests choose it).
    void setPackageChooser(std::function<QString(const QString& folder)> choose) {
        choosePackage_ = std::move(choose);
    }
    void setInformer(std::function<void(const QString&)> inform) { inform_ = std::move(inform); }
    // The question before program files no trusted key signed are accepted
    // (true: Yes). Its default answer is No.
    void setConsentAsker(std::function<bool(const QString&)> ask) { askConsent_ = std::move(ask); }
    // Unpacks a package (on a thread of its own) and shows its versions;
    // a refusal is said. operationEnded() follows either way.
    void usePackage(const QString& path);
    // Called on the unpacking thread with its progress (tests hold it there).
    void setUnpackHook(std::function<void(int percent)> hook) { unpackHook_ = std::move(hook); }
    bool busy() const;

    // Set when the program must end for ledcross-updater; the package folder.
    bool UpGradeRestar() const { return restart_; }
    const QString& Param() const { return param_; }
    // The operator accepted the package's unsigned program files.
    bool AllowUnsigned() const { return allowUnsigned_; }
    // Who signed the package in use ("unsigned", "signed by … (trusted)").
    QString signatureWords() const { return signatureWords_; }

signals:
    // An operation of the window ended (versions read, upload done).
    void operationEnded();
    // An upload ended: the product title may have changed with the names.
    void titleMayHaveChanged();
    // The program must end so that ledcross-updater can replace it.
    void quitRequested();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void finished(const upgrade::LoadResult& result);
    void enableButtons();
    void unpack(const QString& path, bool allowUnsigned);
    void unpacked(const QString& path, bool allowUnsigned, bool ok, const QString& folder,
                  const QString& error, const upgrade::PackageOrigin& origin);

    PortController& port_;
    LanguageController& language_;
    DataHome home_;
    std::unique_ptr<Ui::TfrmUpgrade> ui_;
    std::function<QString(const QString&)> choosePackage_;
    std::function<void(const QString&)> inform_;
    std::function<bool(const QString&)> askConsent_;
    upgrade::PackageContents package_;
    bool restart_ = false;
    QString param_;
    bool allowUnsigned_ = false;
    QString signatureWords_;
    bool versionRead_ = false;
    bool running_ = false;
    bool unpacking_ = false;
    QThread* unpacker_ = nullptr;
    CancelToken unpackCancel_;
    std::function<void(int)> unpackHook_;
};

}  // namespace lc
