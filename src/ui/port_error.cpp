#include "ui/port_error.h"

#include "settings/settings_keys.h"
#include "ui/dialog_keys.h"
#include "ui/language_panels.h"
#include "ui/window_registry.h"
#include "ui_port_error.h"

namespace lc {

TfrmPortErr::TfrmPortErr(const DataHome& home, QWidget* parent)
    : QDialog(parent), home_(home), ui_(std::make_unique<Ui::TfrmPortErr>()) {
    ui_->setupUi(this);
    setDialogKeys(this, nullptr);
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

void TfrmPortErr::showReason(const QString& reason) {
    ui_->lblReason->setText(reason);
    show();
    raise();
}

void TfrmPortErr::showEvent(QShowEvent* event) {
    const QString language = home_.settings().read(keys::Language);
    const QList<QWidget*> panels{ui_->pnl1, ui_->pnl2, ui_->pnl3, ui_->pnl4};
    showLanguagePanel(panels, language);
    const int y = stackVisiblePanels(panels, 10);
    ui_->lblReason->move(ui_->lblReason->x(), y + 6);
    setFixedHeight(y + 6 + ui_->lblReason->height() + 10);
    QDialog::showEvent(event);
}

}  // namespace lc
