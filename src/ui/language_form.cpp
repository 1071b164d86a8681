// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/language_form.h"

#include "i18n/languages.h"
#include "i18n/messages.h"
#include "i18n/words.h"
#include "settings/settings_keys.h"
#include "ui/dialog_keys.h"
#include "ui/language_controller.h"
#include "ui/prompts.h"
#include "ui/window_registry.h"
#include "ui_language_form.h"

#include <QKeyEvent>

namespace lc {

// Offers the languages found in the home's language folder and hands the pick to the language
// controller, which stores it and then retranslates the windows. Each show rebuilds the list, so
// it follows the files present at that moment. Button1 is enabled only while the combo box has a
// text, and choose() checks for an empty text again before it acts.
TlanguageForm::TlanguageForm(LanguageController& language, const DataHome& home, const Prompts& prompts,
                             QWidget* mainWindow)
    : QDialog(mainWindow),
      language_(language),
      home_(home),
      prompts_(prompts),
      ui_(std::make_unique<Ui::TlanguageForm>()) {
    ui_->setupUi(this);
    setDialogKeys(this, ui_->Button1);
    WindowRegistry::add(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    ui_->languagecombobox->installEventFilter(this);
    connect(ui_->languagecombobox, &QComboBox::currentTextChanged, this,
            [this](const QString& text) { ui_->Button1->setEnabled(!text.isEmpty()); });
    connect(ui_->Button1, &QPushButton::clicked, this, &TlanguageForm::choose);
}

// Defined here because the header only forward-declares Ui::TlanguageForm, and unique_ptr needs
// the complete type to delete it.
TlanguageForm::~TlanguageForm() = default;

void TlanguageForm::showEvent(QShowEvent* event) {
    fillLanguages();
    QDialog::showEvent(event);
}

void TlanguageForm::fillLanguages() {
    QComboBox* box = ui_->languagecombobox;
    box->clear();
    box->addItems(languages::available(home_.filePath(languages::kFolder)));
    // It opens on the language in use: Enter alone changes nothing.
    const QString current = language_.current();
    // Qt::MatchFixedString ignores case, so a stored "francais" still selects "FRANCAIS".
    int at = box->findText(current, Qt::MatchFixedString);
    if (at < 0)
        at = box->findText(QStringLiteral("FRANCAIS"));
    // With neither name in the list, at is -1: nothing is selected and the next line disables
    // Button1.
    box->setCurrentIndex(at);
    // Set directly as well, since currentTextChanged stays silent when the text does not change,
    // as with a list that stays empty.
    ui_->Button1->setEnabled(!box->currentText().isEmpty());
}

bool TlanguageForm::eventFilter(QObject* watched, QEvent* event) {
    // Typed keys are discarded: the language is chosen from the list only.
    // Enter confirms and Escape leaves, as in any dialog.
    if (watched == ui_->languagecombobox && event->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent*>(event)->key()) {
            case Qt::Key_Up:
            case Qt::Key_Down:
            case Qt::Key_Tab:
            case Qt::Key_Backtab:
            case Qt::Key_Return:
            case Qt::Key_Enter:
            case Qt::Key_Escape:
                break;
            default:
                return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TlanguageForm::choose() {
    const QString language = ui_->languagecombobox->currentText();
    if (language.isEmpty())
        return;
    // On failure the dialog stays open with the pick kept, so the operator can try again or leave.
    if (!language_.choose(language)) {
        prompts_.inform(words(word::SettingsWriteFailed).arg(home_.settingsPath()));
        return;
    }
    close();
}

}  // namespace lc
