// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/virtual_cross_form.h"
#include "ui/mnemonics.h"

#include "i18n/messages.h"
#include "i18n/words.h"
#include "render/animation_catalogue.h"
#include "render/bmp_io.h"
#include "settings/settings_keys.h"
#include "sim/link_factory.h"
#include "ui/bright_forms.h"
#include "ui/device_job.h"
#include "ui/dialog_keys.h"
#include "ui/port_controller.h"
#include "ui/preview_host.h"
#include "ui/time_form.h"
#include "ui/window_registry.h"
#include "ui_virtual_cross_form.h"

#include <QDateTime>
#include <QLabel>
#include <QLocale>
#include <QTabBar>
#include <QTimer>
#include <algorithm>

namespace lc {

namespace {

// A text of another window, as the language file translated it.
QString captionOf(const QWidget* window, const char* control, const char* designed) {
    // Looks the label up by object name among the window's descendants. Without a window, or
    // without such a label in it, the designed text is returned, so the caller still gets a word
    // to show.
    if (window)
        if (auto* label = window->findChild<QLabel*>(QLatin1String(control)))
            return label->text();
    return QString::fromUtf8(designed);
}

}  // namespace

TfrmVirtualCross::TfrmVirtualCross(PortController& port, const AnimationCatalogue& catalogue,
                                   const QWidget* brightnessWords, const QWidget* hoursWords,
                                   const DataHome& home, QWidget* parent)
    : QDialog(parent),
      port_(port),
      catalogue_(catalogue),
      brightnessWords_(brightnessWords),
      hoursWords_(hoursWords),
      home_(home),
      ui_(std::make_unique<Ui::TfrmVirtualCross>()) {
    ui_->setupUi(this);
    setDialogKeys(this, nullptr);
    WindowRegistry::add(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    tabs_ = new QTabBar(ui_->pnlTabs);
    tabs_->setObjectName(QStringLiteral("tabCrosses"));
    tabs_->setProperty("lcInternal", true);  // serials, not words
    tabs_->setGeometry(0, 0, ui_->pnlTabs->width(), ui_->pnlTabs->height());
    connect(tabs_, &QTabBar::currentChanged, this, &TfrmVirtualCross::showCross);
    clockTimer_ = new QTimer(this);
    clockTimer_->setInterval(1000);
    connect(clockTimer_, &QTimer::timeout, this, &TfrmVirtualCross::tickClock);
    connect(ui_->btnClose, &QPushButton::clicked, this, &QDialog::close);
    connect(ui_->btnPlay, &QPushButton::clicked, this, &TfrmVirtualCross::togglePlay);
    // Relative movie names are resolved against this folder when a movie is loaded, so it is set
    // before any program is handed to the player.
    ui_->gifAnim->setBaseFolder(home_.root());
    auto timer = [this] { return new QTimer(this); };
    // The host gets this window's own cross and the movie of the GIF control, so stepping the
    // player changes what paintCross() then shows. The timers belong to the dialog.
    host_ = new QtPreviewHost({timer(), timer(), timer(), timer()}, cross_, ui_->gifAnim->gifMovie(), this);
    connect(host_, &QtPreviewHost::ticked, this, &TfrmVirtualCross::paintCross);
    // What the crosses hold changes with every operation.
    connect(&port_.jobs(), &DeviceJobRunner::finished, this, [this] {
        // A hidden window skips the work, because showEvent() refreshes anyway. While the window
        // is visible the refresh goes through showCross(), so a program that is playing stops.
        if (isVisible())
            refresh();
    });
}

// Defaulted here rather than in the header because unique_ptr needs the complete
// Ui::TfrmVirtualCross to delete it, and the header only declares that class.
TfrmVirtualCross::~TfrmVirtualCross() = default;

void TfrmVirtualCross::showEvent(QShowEvent* event) {
    // Reads the crosses anew, since operations that ended while the window was hidden were not
    // followed. This also puts the play button back to its "play" text after hideEvent() stopped
    // the player.
    refresh();
    clockTimer_->start();
    if (parentWidget())
        move(parentWidget()->geometry().center() - rect().center());
    QDialog::showEvent(event);
}

void TfrmVirtualCross::hideEvent(QHideEvent* event) {
    // Neither the clock nor the player has anything to update while hidden. The clock timer is
    // started again by showEvent(); playing is not resumed.
    clockTimer_->stop();
    host_->player().stopAll();
    QDialog::hideEvent(event);
}

void TfrmVirtualCross::refresh() {
    // The crosses of the device list are the ones the virtual port plays.
    port_.syncVirtualCrosses();
    QList<QByteArray> serials = processVirtualCross()->serials();
    // Sorted so that the tabs keep a stable order from one refresh to the next, which the index
    // kept below relies on.
    std::sort(serials.begin(), serials.end());
    // The selection is kept by position, not by serial: when a cross appears or disappears before
    // it in the order, the same tab number shows another cross.
    const int keep = tabs_->currentIndex();
    // Removing and adding tabs changes the current index, and each change would run showCross() on
    // a half-built list. With the signals blocked, the one explicit call at the end does it once.
    tabs_->blockSignals(true);
    while (tabs_->count() > 0)
        tabs_->removeTab(0);
    for (const QByteArray& s : serials)
        tabs_->addTab(QString::fromLatin1(s));
    // Holds the kept index within the new tabs: with index 4 kept and three tabs left, tab 2 is
    // selected. On the first fill the index is -1 and becomes 0.
    tabs_->setCurrentIndex(qBound(0, keep, tabs_->count() - 1));
    tabs_->blockSignals(false);
    showCross(tabs_->currentIndex());
}

void TfrmVirtualCross::showCross(int index) {
    // The player must stop before its items and context are replaced below. The button text
    // follows, as stopping here does not pass through togglePlay().
    host_->player().stopAll();
    setButtonText(ui_->btnPlay, words(word::VirtualPlay));
    // QTabBar gives -1 when it has no tabs. The view is then emptied, so tickClock() finds no
    // clock time left from an earlier cross.
    if (index < 0) {
        view_ = CrossView{};
        return;
    }
    // The tab text is the serial itself and serves as the key to the cross, so it must stay
    // unadorned.
    view_ = viewOfCross(*processVirtualCross(), tabs_->tabText(index).toLatin1());
    const QString nothing = words(word::VirtualNothing);
    // Sets the clock label at once; otherwise the previous cross's time would stand until the next
    // timer tick.
    tickClock();
    // Each program has its brightness.
    static const char* const levelWords[][2] = {
        {"lbl7", "AUTO"}, {"lbl8", "LOW"}, {"lbl9", "NORMAL"}, {"lbl10", "STRONG"}};
    // A negative level means none is known. Others index the table above, so they must be 0 to 3:
    // level 2 takes the text of "lbl9", or "NORMAL" when that label is not found.
    auto brightness = [&](int level) {
        return level < 0 ? nothing : captionOf(brightnessWords_, levelWords[level][0], levelWords[level][1]);
    };
    // With no separate on-duty level, the normal brightness stands alone; otherwise one sentence
    // names both.
    ui_->lblBright->setText(view_.brightnessOnDuty < 0 ? brightness(view_.brightnessNormal)
                                                       : words(word::VirtualBrightnessBoth)
                                                             .arg(brightness(view_.brightnessNormal),
                                                                  brightness(view_.brightnessOnDuty)));
    ui_->lblFirmware->setText(view_.firmware.isEmpty() ? nothing : view_.firmware);
    QStringList days;
    // QLocale numbers the days from 1, Monday, to 7, Sunday, while the week arrays below count
    // from 0.
    for (int d = 1; d <= 7; ++d)
        days << QLocale().dayName(d, QLocale::ShortFormat);  // the language's own: "ma", "lun.", "Mon"
    ui_->wgtHours->setDayNames(days);
    ui_->wgtHours->setClosedWord(words(word::AccClosed));
    std::array<std::vector<WeekChart::Period>, 7> week;
    for (int d = 0; d < 7; ++d)
        for (const CrossView::Period& p : view_.week[size_t(d)])
            week[size_t(d)].push_back({p.from, p.to});
    ui_->wgtHours->setWeek(week, view_.hasWeek);
    ui_->wgtHours->setSwitchOff(view_.switchOff);
    ui_->lblSwitch->setText(view_.switchOff
                                ? words(word::VirtualSwitchOff)
                                      .arg(view_.switchOff->first.toString(QStringLiteral("HH:mm")),
                                           view_.switchOff->second.toString(QStringLiteral("HH:mm")))
                                : words(word::VirtualNoSwitchOff));
    ui_->lstSpecial->clear();
    for (const CrossView::SpecialPeriod& p : view_.special)
        ui_->lstSpecial->addItem(QStringLiteral("%1 – %2").arg(shownDateTime(p.from), shownDateTime(p.to)));
    if (view_.special.empty())
        ui_->lstSpecial->addItem(nothing);
    ui_->lstProgram->clear();
    auto listItems = [&](const std::vector<CrossView::Item>& items) {
        for (const CrossView::Item& i : items) {
            // Four kinds have a translated word. Anything else is taken as an animation, whose
            // number follows the first space: a text ending in " 12" after its first word gives
            // 12.
            QString what = i.what;
            if (what == QLatin1String("text"))
                what = words(word::VirtualText);
            else if (what == QLatin1String("date"))
                what = words(word::VirtualDate);
            else if (what == QLatin1String("time"))
                what = words(word::VirtualTime);
            else if (what == QLatin1String("temperature"))
                what = words(word::VirtualTemperature);
            else
                what = animationName(what.section(u' ', 1).toInt());
            // The number is filled in first, then the name and the note in a single call, so a
            // percent sign inside an animation's name is not taken for a place marker.
            ui_->lstProgram->addItem(
                QStringLiteral("%1: %2%3")
                    .arg(i.number)
                    .arg(what,
                         i.played ? QString() : QStringLiteral(" (") + words(word::VirtualNotPlayed) + u')'));
        }
    };
    listItems(view_.normal);
    // The played program's first row: the on-duty one is played only when
    // no normal program came, below its heading.
    playedFirstRow_ = view_.normal.empty() && !view_.onDuty.empty() ? 1 : 0;
    if (!view_.onDuty.empty()) {
        ui_->lstProgram->addItem(words(word::VirtualOnDuty));
        listItems(view_.onDuty);
    }
    if (view_.normal.empty() && view_.onDuty.empty())
        ui_->lstProgram->addItem(nothing);
    // The simulated cross: the received program, or the on-duty one.
    PreviewPlayer::Context context =
        PreviewPlayer::contextFor(home_.settings().open(), home_.root(), view_.catalogue);
    // The loader below keeps its own copy of the pictures, so it does not depend on view_, which
    // the next showCross() replaces.
    const std::map<QString, Picture> pictures = view_.pictures;
    // Bitmaps come from what the cross received, not from disk; an unknown path gives a null
    // image.
    context.loadBitmap = [pictures](const QString& path) {
        const auto it = pictures.find(path);
        return it == pictures.end() ? QImage() : toImage(it->second);
    };
    host_->player().setContext(context);
    std::vector<ProgramItem> items;
    for (const CrossView::Item& i : view_.normal.empty() ? view_.onDuty : view_.normal)
        items.push_back(i.item);
    host_->player().setItems(items);
    ui_->btnPlay->setEnabled(!items.empty());
    // Wipes what the previous cross's program left drawn before the first paint of this one.
    cross_.ClearPreview();
    paintCross();
}

void TfrmVirtualCross::tickClock() {
    if (!view_.clock.isValid()) {
        ui_->lblClock->setText(words(word::VirtualNothing));
        return;
    }
    // The cross's clock runs on from the time it was set to.
    const QDateTime clock = clockAt(view_, QDateTime::currentDateTime());
    ui_->lblClock->setText(shownDate(clock.date()) + clock.time().toString(QStringLiteral(" HH:mm:ss")));
}

QString TfrmVirtualCross::animationName(int number) const {
    // By the catalogue's name in the operator's language, its number after.
    const AnimationCatalogue& catalogue = catalogue_;
    // Names and numbers are parallel lists; the loop stays within the shorter of the catalogue's
    // size and its names. A number not found gets the general wording with the number.
    for (int i = 0; i < catalogue.size() && i < catalogue.names().size(); ++i)
        if (catalogue.numbers()[size_t(i)] == number)
            return QStringLiteral("%1 (%2)").arg(catalogue.names()[i]).arg(number);
    return words(word::VirtualAnimation).arg(number);
}

bool TfrmVirtualCross::playing() const {
    return host_->player().autoplay();
}

void TfrmVirtualCross::togglePlay() {
    PreviewPlayer& player = host_->player();
    if (player.autoplay()) {
        player.stopProgram();
        setButtonText(ui_->btnPlay, words(word::VirtualPlay));
    } else if (!player.items().empty()) {
        // Reached only with items loaded, so the button never says "stop" over an empty program.
        player.startProgram();
        setButtonText(ui_->btnPlay, words(word::VirtualStop));
    }
    paintCross();
}

void TfrmVirtualCross::paintCross() {
    const PreviewPlayer& player = host_->player();
    const bool onCross = player.view() == PreviewPlayer::View::Cross;
    // The program shows either on the drawn cross or in the GIF control; the cross is hidden while
    // the player's view is another one.
    ui_->imgCross->setVisible(onCross);
    if (onCross)
        ui_->imgCross->setPixmap(QPixmap::fromImage(cross_.image()));
    ui_->gifAnim->update();
    // What the cross plays, said as the program list says it.
    const int row = playedFirstRow_ + player.current();
    // With the on-duty heading in row 0, playedFirstRow_ is 1 and item 0 is described by row 1. No
    // current item, or a row beyond the list, gives an empty description.
    const QString shown = player.current() >= 0 && row < ui_->lstProgram->count()
                              ? ui_->lstProgram->item(row)->text()
                              : QString();
    ui_->imgCross->setAccessibleDescription(shown);
    ui_->gifAnim->setAccessibleDescription(shown);
    // The list's selection follows the player only during autoplay, so a row the operator picked
    // stays selected otherwise.
    if (player.autoplay() && player.current() >= 0)
        ui_->lstProgram->setCurrentRow(playedFirstRow_ + player.current());
}

}  // namespace lc
