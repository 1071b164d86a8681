// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/port_error.h"

#include "device/ports.h"
#include "settings/settings_keys.h"
#include "ui/dialog_keys.h"
#include "ui/language_panels.h"
#include "ui/window_registry.h"
#include "ui_port_error.h"

#include <QPushButton>

namespace lc {

// Tells the operator why the port did not open, in a white dialog that stays on top. showProblem
// stores the problem and sets its text; layOut then places the reason, the help panels when they
// apply, and the close button from top to bottom. For a hidden dialog layOut runs from showEvent;
// for a visible one showProblem calls it directly, because show() on a visible window sends no new
// show event. A click on one of the four links only emits faqRequested.
TfrmPortErr::TfrmPortErr(const DataHome& home, QWidget* parent)
    : QDialog(parent), home_(home), ui_(std::make_unique<Ui::TfrmPortErr>()) {
    ui_->setupUi(this);
    // Read, the window is closed by its button (Enter), or by Escape.
    setDialogKeys(this, ui_->btnClose);
    connect(ui_->btnClose, &QPushButton::clicked, this, &QDialog::accept);
    WindowRegistry::add(this);
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setAutoFillBackground(true);
    for (QLabel* link : {ui_->lblLink1, ui_->lblLink2, ui_->lblLink3, ui_->lblLink4})
        connect(link, &QLabel::linkActivated, this, [this] { emit faqRequested(); });
}

TfrmPortErr::~TfrmPortErr() = default;

void TfrmPortErr::showProblem(const PortProblem& problem) {
    problem_ = problem;
    ui_->lblReason->setText(ports::problemText(problem, ports::Audience::Window));
    if (isVisible())
        layOut();
    show();
    raise();
}

void TfrmPortErr::showEvent(QShowEvent* event) {
    layOut();
    QDialog::showEvent(event);
}

void TfrmPortErr::layOut() {
    // Read at each layout, so a language chosen since the last showing picks the right help panel
    // without a new dialog.
    const QString language = home_.settings().read(keys::Language);
    const QList<QWidget*> panels{ui_->pnl1, ui_->pnl2, ui_->pnl3, ui_->pnl4};
    // What happened and what to do first, whole; the driver's help below it
    // when the cause is unknown.
    ui_->lblReason->setWordWrap(true);
    ui_->lblReason->move(ui_->lblReason->x(), 10);
    // Word wrap has to be on by now: the height asked for here is that of the text broken into
    // lines at the label's present width.
    ui_->lblReason->resize(ui_->lblReason->width(), ui_->lblReason->heightForWidth(ui_->lblReason->width()));
    const bool driverHelp = problem_.cause == PortProblem::Cause::Other;
    for (QWidget* panel : panels)
        panel->setVisible(driverHelp);
    if (driverHelp)
        showLanguagePanel(panels, language);
    const int y = stackVisiblePanels(panels, ui_->lblReason->geometry().bottom() + 10);
    ui_->btnClose->move(width() - ui_->btnClose->width() - 10, y + 4);
    // Fixed anew at each layout, as a longer reason or a shown help panel moves the button down.
    setFixedHeight(ui_->btnClose->geometry().bottom() + 10);
}

}  // namespace lc
