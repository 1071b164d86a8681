#include "ui/formerror.h"

#include "i18n/messages.h"
#include "settings/settings_keys.h"
#include "ui/device_job.h"
#include "ui/language_panels.h"
#include "ui/window_registry.h"
#include "ui_formerror.h"

#include <QCloseEvent>

namespace lc {

Tformerror::Tformerror(const DataHome& home, QWidget* parent)
    : QDialog(parent), home_(home), ui_(std::make_unique<Ui::Tformerror>()) {
    ui_->setupUi(this);
    WindowRegistry::add(this);
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    QPalette pal = ui_->Panel1->palette();
    pal.setColor(QPalette::Window, Qt::white);
    ui_->Panel1->setPalette(pal);
    ui_->Panel1->setAutoFillBackground(true);
    connect(ui_->Button1, &QPushButton::clicked, this, &QDialog::close);
}

Tformerror::~Tformerror() = default;

void Tformerror::showStatus(const QString& text, StatusColour colour) {
    ui_->Label1->setText(text);
    QPalette pal = ui_->Label1->palette();
    pal.setColor(QPalette::WindowText, colour == StatusColour::Green ? QColor(0, 128, 0) : QColor(255, 0, 0));
    ui_->Label1->setPalette(pal);
}

void Tformerror::showNote(const QString& text) { showStatus(text, StatusColour::Red); }

void Tformerror::showExchangeStatus(ExchangeStatus status) {
    if (status == ExchangeStatus::Accepted)
        showStatus(msg(u"SendingOk"), StatusColour::Green);
    else
        showStatus(msg(u"AnswerError"), StatusColour::Red);
}

QString Tformerror::statusText() const { return ui_->Label1->text(); }

bool Tformerror::statusIsGreen() const { return ui_->Label1->palette().color(QPalette::WindowText) == QColor(0, 128, 0); }

void Tformerror::setProgress(int percent) { ui_->ProgressBar1->setValue(qBound(0, percent, 100)); }

void Tformerror::showFailurePanel() {
    ui_->Panel1->show();
    const QString language = home_.settings().read(keys::Language);
    const QList<QWidget*> panels{ui_->pnl1, ui_->pnl2, ui_->pnl3, ui_->pnl4};
    showLanguagePanel(panels, language);
    stackVisiblePanels(panels, 6);
}

void Tformerror::allowClose(bool allowed) {
    closeAllowed_ = allowed;
    ui_->Button1->setEnabled(allowed);
}

void Tformerror::follow(DeviceJobRunner* runner) {
    runner_ = runner;
    connect(runner, &DeviceJobRunner::status, this, &Tformerror::showExchangeStatus, Qt::UniqueConnection);
    connect(runner, &DeviceJobRunner::note, this, &Tformerror::showNote, Qt::UniqueConnection);
    connect(runner, &DeviceJobRunner::progress, this, &Tformerror::setProgress, Qt::UniqueConnection);
    connect(runner, &DeviceJobRunner::failurePanel, this, &Tformerror::showFailurePanel, Qt::UniqueConnection);
    connect(runner, &DeviceJobRunner::finished, this, &Tformerror::operationFinished, Qt::UniqueConnection);
}

void Tformerror::showEvent(QShowEvent* event) {
    ui_->Panel1->hide();
    ui_->Button1->setEnabled(closeAllowed_);
    QDialog::showEvent(event);
}

void Tformerror::operationFinished() {
    allowClose(true);
    if (closeWhenDone_) {
        closeWhenDone_ = false;
        close();
    }
}

void Tformerror::closeEvent(QCloseEvent* event) {
    if (!closeAllowed_) {
        // Closing while an operation runs stops it; the window goes with it.
        if (runner_ && runner_->busy()) {
            closeWhenDone_ = true;
            runner_->abort();
        }
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);  // goes through reject()
}

void Tformerror::reject() {
    // Escape, the close button and "OK" all follow the same rule; a close
    // consumes the permission.
    if (!closeAllowed_) {
        if (runner_ && runner_->busy()) {
            closeWhenDone_ = true;
            runner_->abort();
        }
        return;
    }
    closeAllowed_ = false;
    QDialog::reject();
}

}  // namespace lc
