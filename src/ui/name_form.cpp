// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/name_form.h"

#include "i18n/languages.h"
#include "render/animation_catalogue.h"
#include "settings/ini_file.h"
#include "settings/settings_keys.h"
#include "ui/dialog_keys.h"
#include "ui/window_registry.h"
#include "ui_name_form.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>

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

QLineEdit* TnameForm::edit(int k) const {
    return findChild<QLineEdit*>(QStringLiteral("Edit%1").arg(k));
}

void TnameForm::showEvent(QShowEvent* event) {
    load();
    if (parentWidget())
        move(parentWidget()->geometry().center() - rect().center());
    QDialog::showEvent(event);
}

void TnameForm::load() {
    const IniFile ini = home_.settings().open();
    // The names as the animation chooser shows them in the language in use
    // (an LD cross's list), numbered as it numbers them.
    const QString language =
        ini.readString(keys::Language.section, keys::Language.key, keys::Language.def.toString());
    AnimationCatalogue catalogue;
    catalogue.build(ini, 2, false);
    catalogue.loadNames(IniFile(languages::filePath(home_.root(), language)));
    // The names a home is seeded with are no name the operator chose: they
    // give way to the language's own.
    const QString exeDir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
    const IniFile shipped(QDir(DataHome::seedDirectory(exeDir)).filePath(QStringLiteral("davavazo.ini")));
    for (int k = 1; k <= kNames; ++k) {
        const QString key = keys::animationNameKey(k);
        const QString stored = ini.readString(keys::kName, key, QString());
        const QString own = catalogue.nameOf(k);
        const bool chosen = !stored.isEmpty() && stored != shipped.readString(keys::kName, key, QString());
        edit(k)->setText(chosen ? stored : own.isEmpty() ? QStringLiteral("Animation %1").arg(k) : own);
        if (QLabel* number = findChild<QLabel*>(QStringLiteral("Label%1").arg(k)))
            number->setText(QString::number(catalogue.positionOf(k) > 0 ? catalogue.positionOf(k) : k));
    }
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
