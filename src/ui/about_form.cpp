// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/about_form.h"

#include "settings/settings_keys.h"
#include "ui/dialog_keys.h"
#include "ui/language_panels.h"
#include "ui_about_form.h"

namespace lc {

// Builds the dialog once and refreshes its changing parts on each show, so a new caption or
// language in the settings appears the next time the box opens. The constructor makes the dialog
// the event filter of pnl5, and eventFilter turns a double-click there into
// transmitterCommandRequested for the owner to act on. showEvent reads the settings, picks the
// language panel and then fits button and window below it.
Tcorvath::Tcorvath(const DataHome& home, QWidget* parent)
    : QDialog(parent), home_(home), ui_(std::make_unique<Ui::Tcorvath>()) {
    ui_->setupUi(this);
    setDialogKeys(this, ui_->Button1);
    // The about box carries one prepared panel per language instead of
    // language-file texts, so it is not in the translated windows' list.
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    connect(ui_->Button1, &QPushButton::clicked, this, &QDialog::close);
    ui_->lblVersion->setText(QStringLiteral("ledcross " LEDCROSS_VERSION));  // the one version the build sets
    QPalette pal = ui_->pnl5->palette();
    pal.setColor(QPalette::Window, Qt::white);
    ui_->pnl5->setPalette(pal);
    ui_->pnl5->setAutoFillBackground(true);
    ui_->pnl5->installEventFilter(this);
}

bool Tcorvath::eventFilter(QObject* watched, QEvent* event) {
    // An event filter still receives the mouse events of a disabled widget, so without the
    // isEnabled test a double-click would emit again while AppShell keeps pnl5 disabled during a
    // send.
    if (watched == ui_->pnl5 && event->type() == QEvent::MouseButtonDblClick && ui_->pnl5->isEnabled()) {
        emit transmitterCommandRequested();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

Tcorvath::~Tcorvath() = default;

void Tcorvath::showEvent(QShowEvent* event) {
    const IniFile ini = home_.settings().open();
    const QString title =
        ini.readString(keys::Caption.section, keys::Caption.key, keys::Caption.def.toString());
    ui_->lblTitle->setText(title);
    setWindowTitle(title);
    const QList<QWidget*> panels{ui_->pnl1, ui_->pnl2, ui_->pnl3, ui_->pnl4};
    showLanguagePanel(
        panels, ini.readString(keys::Language.section, keys::Language.key, keys::Language.def.toString()));
    const int y = stackVisiblePanels(panels, 70);
    ui_->Button1->move(ui_->Button1->x(), y + 8);
    // With y at 200 and a button 25 high, the button sits at 208 and the dialog becomes 245 high.
    setFixedSize(width(), y + 8 + ui_->Button1->height() + 12);
    QDialog::showEvent(event);
}

}  // namespace lc
