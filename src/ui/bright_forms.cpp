// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/bright_forms.h"

#include "ui/accessible_names.h"

#include "i18n/messages.h"
#include "i18n/words.h"
#include "settings/ini_file.h"
#include "ui/dialog_keys.h"
#include "ui/send_session.h"
#include "ui/window_registry.h"
#include "ui_bright_form.h"
#include "ui_new_bright.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace lc {

// Two dialogs work on one brightness setting, which is stored separately for each program kind.
// The panel translates between its radio buttons and a BrightnessPanelState: a handler reads the
// state, changes it and writes it back. The quick dialog keeps no choice of its own beyond the
// highlight. Showing it reloads the panel, a picture button changes the panel's ticks, and OK has
// the panel write them. Every close ends in done(), where notConfirmed_, set on showing and
// cleared by a successful OK, decides whether the running send is abandoned.
Tbrightform::Tbrightform(QWidget* parent, SendSession& session, const DataHome& home)
    : QDialog(parent), session_(session), home_(home), ui_(std::make_unique<Ui::Tbrightform>()) {
    ui_->setupUi(this);
    setDialogKeys(this, ui_->Button1);
    WindowRegistry::add(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // Connected to clicked, which setChecked() does not emit, so the setState() inside the handler
    // cannot call it again.
    connect(ui_->RadioButton1, &QRadioButton::clicked, this, [this] {
        BrightnessPanelState s = state();
        s.tickAutomatic();
        setState(s);
    });
    connect(ui_->RadioButton2, &QRadioButton::clicked, this, [this] {
        BrightnessPanelState s = state();
        s.tickManual();
        setState(s);
    });
    connect(ui_->Button1, &QPushButton::clicked, this, &Tbrightform::Valider);
    connect(ui_->Button2, &QPushButton::clicked, this, &QDialog::close);
}

Tbrightform::~Tbrightform() = default;

ProgramKind Tbrightform::kind() const {
    return session_.programKind();
}

BrightnessPanelState Tbrightform::state() const {
    BrightnessPanelState s;
    s.automatic = ui_->RadioButton1->isChecked();
    s.manual = ui_->RadioButton2->isChecked();
    s.levelTicked = {ui_->RadioButton3->isChecked(), ui_->RadioButton4->isChecked(),
                     ui_->RadioButton5->isChecked()};
    s.levelsEnabled = ui_->GroupBox1->isEnabled();
    return s;
}

void Tbrightform::setState(const BrightnessPanelState& s) {
    ui_->RadioButton1->setChecked(s.automatic);
    ui_->RadioButton2->setChecked(s.manual);
    QRadioButton* levels[3] = {ui_->RadioButton3, ui_->RadioButton4, ui_->RadioButton5};
    // An exclusive group refuses to untick its ticked button, so a state without a level could not
    // be shown: with RadioButton4 ticked, {false, false, false} would leave it ticked. Exclusivity
    // is therefore lifted while the three are set and restored afterwards.
    for (QRadioButton* b : levels)
        b->setAutoExclusive(false);
    for (int i = 0; i < 3; ++i)
        levels[i]->setChecked(s.levelTicked[size_t(i)]);
    for (QRadioButton* b : levels)
        b->setAutoExclusive(true);
    ui_->GroupBox1->setEnabled(s.levelsEnabled);
}

void Tbrightform::load() {
    BrightnessPanelState s = state();
    s.load(Brightness::fromSettings(home_.settings().open(), kind()));
    setState(s);
}

// The kind is asked at the moment of writing, so the values go to the program kind the session has
// now. The result is what keeps the quick dialog open in confirm().
bool Tbrightform::Valider() {
    IniFile ini = home_.settings().open();
    return state().storeSettings(ini, kind());
}

// Each showing starts from the stored values, so ticks left from an earlier showing and not stored
// are dropped.
void Tbrightform::showEvent(QShowEvent* event) {
    load();
    QDialog::showEvent(event);
}

namespace {

// The quick buttons' pictures: a lamp with zero to three rays, or "A" for
// automatic; green when highlighted.
QIcon brightnessIcon(int k, bool lit) {
    QImage img(80, 80, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink = lit ? QColor(0, 160, 0) : QColor(70, 70, 70);
    p.setPen(QPen(ink, 3));
    p.setBrush(lit ? QColor(200, 255, 200) : QColor(235, 235, 235));
    p.drawEllipse(QPointF(40, 40), 16, 16);
    if (k == 0) {
        QFont f(QStringLiteral("Liberation Sans"));
        f.setPixelSize(20);
        f.setBold(true);
        p.setFont(f);
        p.drawText(QRectF(24, 24, 32, 32), Qt::AlignCenter, QStringLiteral("A"));
    }
    // Automatic has 8 short rays, from 22 to 30 pixels off the centre. The levels grow in number
    // and length: k = 1 gives 4 rays to 28, k = 2 gives 8 to 32, k = 3 gives 12 to 36, still
    // inside the 40 pixels to the edge.
    const int rays = k == 0 ? 8 : 4 * k;
    for (int i = 0; i < rays; ++i) {
        const double a = 2 * M_PI * i / rays;
        const double inner = 22, outer = k == 0 ? 30 : 24 + 4 * k;
        p.drawLine(QPointF(40 + inner * qCos(a), 40 + inner * qSin(a)),
                   QPointF(40 + outer * qCos(a), 40 + outer * qSin(a)));
    }
    return QIcon(QPixmap::fromImage(img));
}

}  // namespace

// The panel is borrowed, not owned. It must not be null and must outlive this dialog, since
// showing, choosing, confirming and closing all go through it.
TfrmNewBright::TfrmNewBright(QWidget* parent, SendSession& session, Tbrightform* panel, const DataHome& home)
    : QDialog(parent),
      session_(session),
      panel_(panel),
      home_(home),
      ui_(std::make_unique<Ui::TfrmNewBright>()) {
    ui_->setupUi(this);
    setDialogKeys(this, ui_->Button1);
    WindowRegistry::add(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    QPushButton* buttons[4] = {ui_->btn7, ui_->btn8, ui_->btn9, ui_->btn10};
    // The index k ties together a button, its two pictures and the value given to choose(), so the
    // order of the array matters. The pictures are drawn once here; highlight() only swaps them.
    for (int k = 0; k < 4; ++k) {
        plain_[size_t(k)] = brightnessIcon(k, false);
        lit_[size_t(k)] = brightnessIcon(k, true);
        connect(buttons[k], &QPushButton::clicked, this, [this, k] { choose(k); });
    }
    connect(ui_->Button1, &QPushButton::clicked, this, &TfrmNewBright::confirm);
    highlight(-1);
}

TfrmNewBright::~TfrmNewBright() = default;

void TfrmNewBright::highlight(int k) {
    highlighted_ = k;
    QPushButton* buttons[4] = {ui_->btn7, ui_->btn8, ui_->btn9, ui_->btn10};
    for (int i = 0; i < 4; ++i) {
        buttons[i]->setIcon(i == k ? lit_[size_t(i)] : plain_[size_t(i)]);
        buttons[i]->setFlat(i != k);
        showChosen(buttons[i], i == k);
    }
}

void TfrmNewBright::showEvent(QShowEvent* event) {
    panel_->load();
    // The brightness of which program: each has its own.
    ui_->lblProgram->setText(panel_->kind() == ProgramKind::OnDuty ? words(word::ProgramCName)
                                                                   : words(word::ProgramName));
    const Brightness b = Brightness::fromSettings(home_.settings().open(), panel_->kind());
    const int n = b.index();
    // An index outside 0 to 3 has no button; -1 matches none, so all four stay plain and flat.
    highlight(n >= 0 && n <= 3 ? n : -1);
    notConfirmed_ = true;
    QDialog::showEvent(event);
}

// Only the panel's buttons change here. Nothing is stored until confirm(), and done() puts the
// stored values back if it never comes.
void TfrmNewBright::choose(int k) {
    highlight(k);
    BrightnessPanelState s = panel_->state();
    s.select(k);
    panel_->setState(s);
}

void TfrmNewBright::confirm() {
    // On a failed write notConfirmed_ stays true, so closing the dialog afterwards still abandons
    // the send.
    if (!panel_->Valider()) {
        session_.inform(words(word::SettingsWriteFailed).arg(home_.settingsPath()));
        return;
    }
    // Must come before close(), which runs done() at once; with the flag still set, done() would
    // abandon the send just confirmed.
    notConfirmed_ = false;
    close();
    // The kind goes back to Program only after the signal, so a directly connected slot still sees
    // Brightness. A later OK then emits nothing unless the kind is set again.
    if (session_.sendKind() == SendKind::Brightness)
        emit sendRequested();
    session_.setSendKind(SendKind::Program);
}

void TfrmNewBright::done(int result) {
    // Read back from the settings, not from the buttons: after an unconfirmed close this undoes
    // the ticks of choose(), and lastClosed_ holds what is really stored.
    panel_->load();
    lastClosed_ = Brightness::fromSettings(home_.settings().open(), panel_->kind());
    lastClosedKind_ = panel_->kind();
    if (notConfirmed_) {
        // Cleared before abandon(), so a close triggered from there cannot abandon a second time.
        notConfirmed_ = false;
        session_.abandon();
    }
    QDialog::done(result);
}

}  // namespace lc
