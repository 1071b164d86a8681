#include "ui/name_form.h"

#include "settings/ini_file.h"
#include "settings/settings_keys.h"
#include "ui/dialog_keys.h"
#include "ui/window_registry.h"
#include "ui_name_form.h"

#include <QFile>
#include <QFileInfo>

namespace lc {

TnameForm::TnameForm(QWidget* parent, const DataHome& home)
    : QDialog(parent), home_(home), ui_(std::make_unique<Ui::TnameForm>()) {
    ui_->setupUi(this);
    setDialogKeys(this, ui_->Button1);
    WindowRegistry::add(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    connect(ui_->Button1, &QPushButton::clicked, this, &TnameForm::ok);
}

TnameForm::~TnameForm() = default;

QLineEdit* TnameForm::edit(int k) const { return findChild<QLineEdit*>(QStringLiteral("Edit%1").arg(k)); }

void TnameForm::showEvent(QShowEvent* event) {
    load();
    if (parentWidget())
        move(parentWidget()->geometry().center() - rect().center());
    QDialog::showEvent(event);
}

void TnameForm::load() {
    const IniFile ini = home_.settings().open();
    for (int k = 1; k <= kNames; ++k)
        edit(k)->setText(ini.readString(keys::kName, keys::animationNameKey(k), QStringLiteral("Animation %1").arg(k)));
}

bool TnameForm::ok() {
    // The names are written only when the settings file can be made writable.
    const QString path = home_.settingsPath();
    QFile file(path);
    const bool writable = !file.exists() || QFileInfo(path).isWritable() ||
                          file.setPermissions(file.permissions() | QFileDevice::WriteOwner);
    bool written = false;
    if (writable && (!file.exists() || QFileInfo(path).isWritable())) {
        IniFile ini = home_.settings().open();
        ini.beginUpdate();
        for (int k = 1; k <= kNames; ++k)
            ini.writeString(keys::kName, keys::animationNameKey(k), edit(k)->text());
        written = ini.endUpdate();
    }
    accept();
    return written;
}

}  // namespace lc
