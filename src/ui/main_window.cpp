// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main_window.h"
#include "ui/mnemonics.h"
#include "ui/preview_panel.h"

#include "device/device_list.h"
#include "i18n/languages.h"
#include "i18n/messages.h"
#include "i18n/words.h"
#include "send/restore.h"
#include "settings/settings_keys.h"
#include "sim/link_factory.h"
#include "ui/about_form.h"
#include "ui/bright_forms.h"
#include "ui/device_job.h"
#include "ui/device_windows.h"
#include "ui/formerror.h"
#include "ui/history_form.h"
#include "ui/kept_work_controller.h"
#include "ui/language_controller.h"
#include "ui/language_form.h"
#include "ui/new_time.h"
#include "ui/port_controller.h"
#include "ui/port_error.h"
#include "ui/send_session.h"
#include "ui/setform.h"
#include "ui/skin_form.h"
#include "ui/time_form.h"
#include "ui/window_registry.h"
#include "ui_tpform.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QImage>
#include <QKeySequence>
#include <QMessageBox>
#include <QScreen>
#include <QShortcut>
#include <QStyle>
#include <QTextStream>
#include <array>

namespace lc {

Ttpform::Ttpform(const DataHome& home, QWidget* parent)
    : QMainWindow(parent), home_(home), ui_(std::make_unique<Ui::Ttpform>()) {
    ui_->setupUi(this);
    WindowRegistry::add(this);
    setWindowFlags(Qt::Window | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(kWidth, kHeight);

    keptWork_ = new KeptWorkController(
        home_, document_, prompts_, this, [this](ProgramKind kind) { return scheduleSnapshot(kind, false); },
        [this](ProgramKind kind) { programOpened(kind); });
    language_ = new LanguageController(home_, this, [this] { return productTitle(); });
    connect(language_, &LanguageController::applied, this, &Ttpform::followLanguage);

    setupPreview();
    jobs_ = new DeviceJobRunner(this);
    port_ = new PortController(home_, *jobs_, this);
    connect(port_, &PortController::portChanged, this, &Ttpform::updatePortEntries);
    connect(jobs_, &DeviceJobRunner::portError, this, [this](const PortProblem& problem) {
        // The operation that wanted the port goes no further.
        if (windows_.communication) {
            windows_.communication->allowClose(true);
            windows_.communication->close();
        }
        if (windows().portError)
            windows().portError->showProblem(problem);
    });
    session_ = new SendSession(home_, editor_, *jobs_, this);
    session_->setQuestionAsker([this](const QString& q) { return prompts_.ask(q); });
    session_->setSendPreparer([this](ProgramKind kind) { document_.prepareSend(kind); });
    session_->setInformer([this](const QString& text) { prompts_.inform(text); });
    // The schedule just confirmed is what the saved file keeps.
    session_->setProgramSaver([this](ProgramKind kind) { saveThroughDialog(kind, false); });
    session_->setPortChooser([this] { return port_->choice(); });
    port_->setSession(*session_);
    // Once the communication window has closed, as the send button does.
    connect(session_, &SendSession::sendAgainAsked, this,
            [this](ProgramKind kind) { QTimer::singleShot(0, this, [this, kind] { startSend(kind); }); });
    connect(session_, &SendSession::selectionChanged, this, [this](const Selection& s) {
        document_.setCrosses(s.currentFamily, s.syncAnswer);
        buildCatalogue(s.currentFamily, s.fpFlag);
    });
    prompts_ = windowPrompts(this);

    // White window, green 13 px text as designed.
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    pal.setColor(QPalette::WindowText, QColor(0, 128, 0));
    setPalette(pal);
    applyControlFonts();

    buildFlags();
    buildMenus();
    connectEditor();
    readStartSettings();
}

Ttpform::~Ttpform() = default;

void Ttpform::setWindows(const ShellWindows& windows) {
    windows_ = windows;
    session_->setChain(
        {windows.selection, windows.brightness, windows.hours, windows.days, windows.communication});
    windows_.history->setRestorer([this](const HistoryStore::Row& row) { return restoreFromHistory(row); });
    windows_.history->setInformer([this](const QString& text) { prompts_.inform(text); });
    windows_.history->setQuestionAsker([this](const QString& q) { return prompts_.ask(q); });
    if (shown_)
        prepareNewWindows(home_.settings().open());
}

const ShellWindows& Ttpform::windows() {
    if (makeWindows_ && !makingWindows_) {
        makingWindows_ = true;
        const auto make = std::move(makeWindows_);
        makeWindows_ = nullptr;
        make();
        makingWindows_ = false;
    }
    return windows_;
}

void Ttpform::prepareNewWindows(const IniFile& ini) {
    if (windows_.skin)
        windows_.skin->setProperty("skinName", ini.readString(keys::skin.section, keys::skin.key, QString()));
    if (language_->translateNewWindows(languageFile(ini))) {
        twoLinesHint_ = ui_->btn6->toolTip();
        saveHint_ = ui_->btn15->toolTip();
        updateUndoEntries();
        updateTitle();
    }
    // The opening-hours snapshot exists from the start.
    if (windows_.hours)
        windows_.hours->FormShow();
}

QString Ttpform::productTitle() const {
    return ui_->lbl4->text();
}

void Ttpform::refreshProductTitle() {
    const QString title = home_.settings().read(keys::Caption);
    ui_->lbl4->setText(title);
    updateTitle();
}

void Ttpform::updateTitle() {
    // The program being edited names its file, or says it has none yet;
    // "*" marks changes not saved (an item being typed among them).
    if (editor_.kind == ProgramKind::None) {
        setWindowTitle(productTitle());
        setWindowModified(false);
        return;
    }
    const ProgramKind list = currentList();
    const QString file = editor_.file(list);
    const QString name = !file.isEmpty()               ? QFileInfo(file).fileName()
                         : list == ProgramKind::OnDuty ? words(word::ProgramCName)
                                                       : words(word::ProgramName);
    setWindowTitle(name + QStringLiteral("[*] – ") + productTitle());
    setWindowModified((editor_.table(list).count > 0 && editor_.modified(list)) ||
                      pendingHoldsTyping(editor_));
}

void Ttpform::buildFlags() {
    for (const char* flag : {"fr", "en", "es", "it", "de", "nl"})
        flags_.emplace_back(QStringLiteral(":/flags/%1.png").arg(QLatin1String(flag)));
}

void Ttpform::showLanguageFlag(const QString& language) {
    const int i = languages::flagIndex(language);
    if (i >= 0 && i < static_cast<int>(flags_.size()))
        ui_->Language1->setIcon(flags_[static_cast<size_t>(i)]);
}

void Ttpform::buildMenus() {
    // Hidden menus stay reachable from code.
    ui_->Style1->menuAction()->setVisible(false);
    ui_->Help1->menuAction()->setVisible(false);

    // The desktop's usual keys.
    ui_->N9->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    ui_->menu_FAQ->setShortcut(QKeySequence(Qt::Key_F1));
    ui_->Open1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    ui_->Save1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    // Edit: Ctrl+Z takes a change to the programs back, Ctrl+Y (or
    // Ctrl+Shift+Z) makes it again; in a text field they are the field's.
    ui_->Undo1->setShortcut(QKeySequence::Undo);
    ui_->Redo1->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    connect(ui_->Undo1, &QAction::triggered, this, [this] {
        if (document_.canUndo() && !previewPlayer().autoplay() && mayDropTypedItem())
            document_.undo();
    });
    connect(ui_->Redo1, &QAction::triggered, this, [this] {
        if (document_.canRedo() && !previewPlayer().autoplay() && mayDropTypedItem())
            document_.redo();
    });
    connect(&document_, &ProgramDocument::restored, this, &Ttpform::programsRestored);
    connect(&document_.undoStack(), &QUndoStack::indexChanged, this, &Ttpform::updateUndoEntries);
    connect(ui_->Edit1, &QMenu::aboutToShow, this, &Ttpform::updateUndoEntries);
    updateUndoEntries();
    connect(ui_->N9, &QAction::triggered, this, &QWidget::close);
    // The translator's Ctrl+0, in every window: the template holds every
    // window's texts, so the dialogs not used yet are made first.
    auto* dumpTemplate = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_0), this);
    dumpTemplate->setContext(Qt::ApplicationShortcut);
    connect(dumpTemplate, &QShortcut::activated, this, [this] {
        windows();
        language_->dumpTemplate();
    });
    connect(ui_->menu_FAQ, &QAction::triggered, this, [this] { openFaq(); });
    connect(ui_->btn14, &QPushButton::clicked, this, [this] { openFaq(); });
    connect(ui_->CORVATH1, &QAction::triggered, this, [this] { showDialog(windows().about); });
    connect(ui_->CORVATH12, &QAction::triggered, this, [this] { showDialog(windows().about); });
    connect(ui_->N7, &QAction::triggered, this, [this] { showDialog(windows().skin); });
    connect(ui_->Language1, &QAction::triggered, this, [this] { showDialog(windows().language); });
    connect(ui_->btn15, &QPushButton::clicked, ui_->Save1, &QAction::trigger);
    connect(ui_->BrightMenu, &QAction::triggered, this, [this] {
        session_->setSendKind(SendKind::Brightness);
        showDialog(windows().brightness);
    });
    connect(ui_->ReglerHeure1, &QAction::triggered, this, [this] { showDialog(windows().port); });
    connect(ui_->History1, &QAction::triggered, this, [this] { showDialog(windows().history); });
    connect(ui_->RegDel, &QAction::triggered, this, [this] { showDialog(windows().deleteCrosses); });
    connect(ui_->RegAdd, &QAction::triggered, this, [this] { showDialog(windows().addCross); });
    connect(ui_->TimeMenu, &QAction::triggered, this, [this] {
        session_->setSendKind(SendKind::Clock);
        sendNormal();
    });
    connect(ui_->button6, &QPushButton::clicked, this, &Ttpform::sendNormal);
    connect(ui_->cxButton5, &QPushButton::clicked, this, &Ttpform::sendOnDuty);
    connect(ui_->HourMenu, &QAction::triggered, this, [this] {
        session_->setSendKind(SendKind::Hours);
        showDialog(windows().hours);
    });

    // Each icon is read once for the buttons of both lists.
    const std::pair<QStyle::StandardPixmap, std::array<QAbstractButton*, 2>> icons[] = {
        {QStyle::SP_DialogDiscardButton, {ui_->Button3, ui_->cxButton4}},
        {QStyle::SP_ArrowUp, {ui_->BitBtn1, ui_->cxButton3}},
        {QStyle::SP_ArrowDown, {ui_->BitBtn2, ui_->cxButton2}},
        {QStyle::SP_TrashIcon, {ui_->BitBtn3, ui_->cxButton1}},
    };
    for (const auto& [kind, buttons] : icons) {
        const QIcon icon = style()->standardIcon(kind);
        for (QAbstractButton* b : buttons)
            b->setIcon(icon);
    }
}

void Ttpform::showDialog(QDialog* dialog) {
    if (dialog) {
        dialog->show();
        dialog->raise();
        dialog->activateWindow();
    }
}

IniFile Ttpform::settingsFile() const {
    return startSettings_ ? *startSettings_ : home_.settings().open();
}

IniFile Ttpform::languageFile(const IniFile& settings) const {
    if (startLanguage_)
        return *startLanguage_;
    const QString language =
        settings.readString(keys::Language.section, keys::Language.key, keys::Language.def.toString());
    return IniFile(languages::filePath(home_.root(), language));
}

void Ttpform::readStartSettings() {
    // The settings are read once for the whole start; after the show every
    // reader opens the file when it needs it.
    startSettings_.emplace(home_.settings().open());
    IniFile& ini = *startSettings_;
    port_->setNumber(readKey(ini, keys::commport));
    const int font = readKey(ini, keys::font);
    // The program font is registered with the process: the system font folder
    // is not ours to write. Registration lasts only for this process, so it
    // runs at every start; `font` records that the installation ran once.
    // Read once: the font database keeps the bytes and draws from them.
    if (QFile fontFile(home_.filePath(u"aa.ttf")); fontFile.open(QIODevice::ReadOnly))
        QFontDatabase::addApplicationFontFromData(fontFile.readAll());
    // Written through the start's copy, which then holds it too.
    if (font == 0 || !ini.hasKey(keys::font.section, keys::font.key))
        startSettings_->writeInteger(keys::font.section, keys::font.key, 1);
}

void Ttpform::readEffectNames(const IniFile& ini) {
    const int count = readKey(ini, keys::modeCount);
    ui_->ComboBox1->clear();
    ui_->ComboBox2->clear();
    ui_->ComboBox2->addItem(
        ini.readString(keys::modeNo.section, keys::modeNo.key, keys::modeNo.def.toString()));
    for (int k = 1; k <= count && k <= 255; ++k) {
        ui_->ComboBox1->addItem(ini.readString(keys::kMode, keys::modeKey(k), keys::modeEntryDefault(k)));
        ui_->ComboBox2->addItem(ini.readString(keys::kMode, keys::modeKey(k), keys::modeExitDefault(k)));
    }
}

void Ttpform::applyControlFonts() {
    // Each font is set once, where its controls take it over: the menu bar
    // has the window's designed font, the three areas a smaller one.
    QFont designed(QStringLiteral("SimSun"));
    designed.setPixelSize(13);
    ui_->MainMenu1->setFont(designed);
    QFont small(QStringLiteral("Comic Sans MS"));
    small.setPointSize(7);
    for (QWidget* area : {ui_->Area_A, ui_->Area_B, ui_->Area_C}) {
        area->setFont(small);
        // A control with a style sheet of its own takes no font over.
        for (QWidget* w : area->findChildren<QWidget*>())
            if (!w->styleSheet().isEmpty())
                w->setFont(small);
    }
    // The start buttons and the product title have their own larger fonts.
    QFont big(QStringLiteral("Comic Sans MS"));
    big.setPointSize(11);
    big.setBold(true);
    for (QWidget* b : {ui_->btn11, ui_->btn12, ui_->btn13, ui_->btn14})
        b->setFont(big);
    // The add button's "+" reads as a sign, not a dot, beside the icons.
    ui_->button2->setFont(big);
    QFont title(QStringLiteral("Arial"));
    title.setPointSize(16);
    title.setBold(true);
    ui_->lbl4->setFont(title);
}

void Ttpform::writePlaceholderBitmap() {
    QImage img(1, 1, QImage::Format_RGB32);
    img.fill(Qt::black);
    img.save(home_.filePath(kPlaceholderBitmap), "BMP");
}

void Ttpform::holdPreviews(Pause why, bool on) {
    const bool wasHeld = !pausedBy_.empty();
    if (on)
        pausedBy_.insert(why);
    else
        pausedBy_.erase(why);
    const bool held = !pausedBy_.empty();
    if (held == wasHeld)
        return;
    preview_->hold(held);
}

void Ttpform::hideEvent(QHideEvent* event) {
    holdPreviews(Pause::Hidden, true);
    QMainWindow::hideEvent(event);
}

void Ttpform::changeEvent(QEvent* event) {
    if (event->type() == QEvent::WindowStateChange)
        holdPreviews(Pause::Minimised, isMinimized());
    QMainWindow::changeEvent(event);
}

bool Ttpform::event(QEvent* event) {
    // A modal dialog over the window: its previews wait for it.
    if (event->type() == QEvent::WindowBlocked)
        holdPreviews(Pause::Blocked, true);
    else if (event->type() == QEvent::WindowUnblocked)
        holdPreviews(Pause::Blocked, false);
    return QMainWindow::event(event);
}

void Ttpform::showEvent(QShowEvent* event) {
    holdPreviews(Pause::Hidden, false);
    QMainWindow::showEvent(event);
    if (!shown_) {
        shown_ = true;
        // Centred on its screen, as designed.
        if (const QScreen* s = screen())
            move(s->availableGeometry().center() - frameGeometry().center() + pos());
        prepareFirstShow();
        emit shownAndReady();
    }
}

void Ttpform::paintEvent(QPaintEvent* event) {
    QMainWindow::paintEvent(event);
    if (painted_)
        return;
    painted_ = true;
    // Said once this paint is on the screen.
    QMetaObject::invokeMethod(
        this, [this] { emit firstPainted(); }, Qt::QueuedConnection);
}

void Ttpform::prepareFirstShow() {
    // Lists: one report column, text of the two-line edits centred.
    ui_->edt5->setAlignment(Qt::AlignCenter);
    ui_->edt6->setAlignment(Qt::AlignCenter);
    for (QListWidget* lv : {ui_->listview2, ui_->ListView3})
        lv->setSelectionBehavior(QAbstractItemView::SelectRows);

    document_.restartBitmapNumbers();
    setFixedSize(kWidth, kHeight);
    writePlaceholderBitmap();

    preview_->loadCrossClips(QStringLiteral("video/CROSS/CROSS.SWF"));
    ui_->Cross_UP->hide();
    ui_->Cross_down->hide();

    const IniFile ini = settingsFile();
    settingsProblem_ = ini.problem();
    aniTotal_ = readKey(ini, keys::AniTotal);
    speAniTotal_ = readKey(ini, keys::SpeAniTotal);
    const QString title =
        ini.readString(keys::Caption.section, keys::Caption.key, keys::Caption.def.toString());
    ui_->lbl4->setText(title);
    updateTitle();
    readEffectNames(ini);

    const QString language =
        ini.readString(keys::Language.section, keys::Language.key, keys::Language.def.toString());
    startLanguage_.emplace(languages::filePath(home_.root(), language));
    language_->installQtTranslations(language);
    // The dialogs made so far; those made after the first paint are
    // prepared the same way when they are made.
    prepareNewWindows(ini);
    applyYesNoWords(language);
    setButtonText(ui_->button16,
                  msg(u"StartPreview").isEmpty() ? ui_->button16->text() : msg(u"StartPreview"));
    setButtonText(ui_->cxButton6,
                  msg(u"StartPreview").isEmpty() ? ui_->cxButton6->text() : msg(u"StartPreview"));
    showLanguageFlag(language);

    countDevices();
    updatePortEntries();
    rebuildCatalogue();
    refreshLists();
    showEditor();
    // An unusable settings file is said, not quietly replaced by defaults.
    if (!settingsProblem_.isEmpty())
        QTimer::singleShot(0, this, [this] {
            QString text = newMsg(word::SettingsUnusable);
            if (text.isEmpty())  // no language file could be chosen either
                text = QStringLiteral(
                    "The settings file %1 cannot be used (%2). The program runs with its default "
                    "settings and will not change that file.");
            prompts_.inform(text.arg(home_.settingsPath(), settingsProblem_));
        });
    // A program update that failed after the last run is said once.
    if (QFile report(home_.updateFailurePath()); report.open(QIODevice::ReadOnly)) {
        const QString why = QString::fromUtf8(report.read(4096)).trimmed();
        report.close();
        report.remove();
        QTimer::singleShot(0, this, [this, why] {
            QString text = newMsg(word::UpdateFailed);
            if (text.isEmpty())
                text = QStringLiteral("The program could not be updated: %1");
            prompts_.inform(text.arg(why));
        });
    }

    // Work kept by a run that did not end normally is offered back first
    // (until the question is answered, no quit removes it).
    keptWork_->start();

    // The simulated cross starts cleared, arms drawn for the cross option.
    preview_->clear();
    // From now on every reader opens the files when it needs them.
    startSettings_.reset();
    startLanguage_.reset();
}

void Ttpform::applyYesNoWords(const QString& language) {
    // An empty YES_NO (no language file) would blank the choices.
    if (!languages::isPanelLanguage(language) || msg(u"YES_NO").isEmpty())
        return;
    const languages::YesNo words = languages::splitYesNo(msg(u"YES_NO"));
    for (RadioGroup* rg : {ui_->rg1, ui_->rg2}) {
        rg->setItemText(0, words.yes);
        rg->setItemText(1, words.no);
    }
    // The inverse group copies the first yes/no group.
    ui_->cxrdgrp1->setItemText(0, ui_->rg1->items().value(0));
    ui_->cxrdgrp1->setItemText(1, ui_->rg1->items().value(1));
}

void Ttpform::followLanguage(const QString& language) {
    twoLinesHint_ = ui_->btn6->toolTip();
    saveHint_ = ui_->btn15->toolTip();
    if (!msg(u"StartPreview").isEmpty()) {
        setButtonText(ui_->button16, msg(u"StartPreview"));
        setButtonText(ui_->cxButton6, msg(u"StartPreview"));
    }
    showLanguageFlag(language);
    rebuildCatalogue();  // names in the new language
    QFont okFont = ui_->OK->font();
    okFont.setPointSize(language == QLatin1String("ITALIANO") ? 7 : 8);
    ui_->OK->setFont(okFont);
    applyYesNoWords(language);
    // The effect and animation lists take the new names.
    ui_->lst2->clear();
    fillAnimationList();
    showEditor();
    updateUndoEntries();
}

bool Ttpform::sendRunning() const {
    return jobs_->busy();
}

void Ttpform::countDevices() {
    deviceCount_ = DeviceList(home_.root()).count();
    updateFirstRun();
}

void Ttpform::updatePortEntries() {
    const IniFile ini = settingsFile();
    ui_->VirtualCross1->setVisible(ini.readString(keys::portname.section, keys::portname.key, QString()) ==
                                   ports::kVirtual);
}

void Ttpform::updateFirstRun() {
    // Without a cross nothing can be made: the title page says how to add
    // one, and offers a virtual cross to try everything with.
    const bool none = deviceCount_ == 0;
    ui_->lblFirstRun->setVisible(none);
    ui_->btnVirtual->setVisible(none);
    ui_->lbl4->setGeometry(0, 0, 254, none ? 56 : 140);
}

bool Ttpform::useVirtualCross() {
    QString error;
    if (!DeviceList(home_.root()).add(QStringLiteral("LD010-0006"), home_.settingsPath(), &error) ||
        !home_.settings().write(keys::portname, QStringLiteral("virtual"))) {
        prompts_.inform(error.isEmpty() ? home_.settingsPath() : error);
        return false;
    }
    countDevices();
    updatePortEntries();
    return true;
}

void Ttpform::rebuildCatalogue() {
    // Before a start button has chosen crosses: those of the device list
    // (the first one's family), so that what a restored program previews is
    // what those crosses play.
    if (editor_.crossFamily < 0) {
        if (const QStringList serials = DeviceList(home_.root()).serials(); !serials.isEmpty()) {
            Selection first;
            first.chooseSingle(serials.first());
            buildCatalogue(first.currentFamily, first.fpFlag);
            return;
        }
    }
    buildCatalogue(editor_.crossFamily, session_->selection().fpFlag);
}

void Ttpform::buildCatalogue(int family, bool fpExists) {
    const IniFile ini = settingsFile();
    catalogue_.build(ini, family, fpExists);
    catalogue_.loadNames(languageFile(ini));
    previewPlayer().setContext(PreviewPlayer::contextFor(ini, home_.root(), catalogue_.numbers()));
}

bool Ttpform::selectAtStartOfWork() {
    deviceCount_ = DeviceList(home_.root()).count();
    if (!session_->selectAtStartOfWork())
        return false;
    // Two-line items only for LD and HD crosses (families 2 and 3).
    ui_->btn6->setEnabled(session_->selection().currentFamily >= 2);
    return true;
}

void Ttpform::sendNormal() {
    startSend(ProgramKind::Normal);
}

void Ttpform::sendOnDuty() {
    startSend(ProgramKind::OnDuty);
}

void Ttpform::startSend(ProgramKind kind) {
    if (jobs_->busy())
        return;  // one send at a time
    if (session_->sendKind() == SendKind::Program && editor_.table(kind).count == 0) {
        // Nothing to send: the crosses would be told to show an empty program.
        prompts_.inform(newMsg(word::EmptyProgram));
        return;
    }
    // The send goes by the kind it was asked for; the program being edited
    // (and an item typed in it) stays as it is.
    preview_->stopDrawing();
    session_->send(kind);
}

bool Ttpform::restoreFromHistory(const HistoryStore::Row& row) {
    if (jobs_->busy())
        return false;
    // Everything the record brings back is read first; the settings and the
    // program change only when all of it could be.
    const HistoryStore store(home_.filePath(HistoryStore::kFileName));
    Restore restore;
    Said error;
    const auto failed = [&] {
        prompts_.inform(words(word::RestoreFailed).arg(words(error)));
        return false;
    };
    if (!readRestore(store, row, home_, &restore, &error))
        return failed();
    // The program it replaces may be kept first; cancelled, nothing changes.
    if (restore.program && (!mayDropTypedItem() || !askSaveBeforeReplacing(restore.programKind())))
        return false;
    if (!applyRestore(restore, home_, nullptr, &error))
        return failed();
    session_->setRestore(true, restore.serials);
    if (restore.weekly)
        windows().hours->setSchedule(*restore.weekly);
    if (restore.special)
        windows().days->setDays(*restore.special);
    if (restore.program) {
        document_.restore(*restore.program, restore.programKind());
        // The lists show what is about to be sent.
        programOpened(restore.programKind());
    }
    windows().history->close();
    // The send starts as if the operator had chosen it (special days
    // alone are put back and not sent).
    const std::optional<SendKind> kind = restore.sendKind();
    if (!kind)
        return true;
    switch (*kind) {
        case SendKind::Clock:
            ui_->TimeMenu->trigger();
            break;
        case SendKind::Brightness:
            ui_->BrightMenu->trigger();
            break;
        case SendKind::Hours:
            ui_->HourMenu->trigger();
            break;
        case SendKind::Program:
            if (restore.programKind() == ProgramKind::OnDuty)
                sendOnDuty();
            else
                sendNormal();
            // Left before anything went out (the crosses not chosen, a dialog
            // closed): the program the lists held comes back.
            if (!sendRunning() && session_->cancelFlag() && document_.canUndo() &&
                document_.undoChange() == ProgramDocument::Change::Restore)
                document_.undo();
            break;
    }
    return true;
}

bool Ttpform::loadWeekly(const QString& snapshot, QString* error) {
    return windows().hours->Writeini(snapshot, error);
}

bool Ttpform::loadSpecial(const QString& snapshot, QString* error) {
    return windows().days->Writeini(snapshot, error);
}

bool Ttpform::openFaq() {
    const QString language = home_.settings().read(keys::Language);
    const QString doc = languages::faqDocument(language);
    if (doc.isEmpty())
        return false;
    if (prompts_.openDocument(home_.filePath(doc)))
        return true;
    // No viewer for the document, or no document: said, not only logged.
    prompts_.inform(words(word::FaqUnavailable).arg(QDir::toNativeSeparators(home_.filePath(doc))));
    return false;
}

int Ttpform::deleteBitmaps() {
    int removed = 0;
    QDir dir(home_.root());
    const QStringList files = dir.entryList({QStringLiteral("*.bmp")}, QDir::Files | QDir::Hidden);
    for (const QString& f : files)
        if (f.endsWith(QLatin1String(".bmp"), Qt::CaseInsensitive) && dir.remove(f))
            ++removed;
    return removed;
}

void Ttpform::closeEvent(QCloseEvent* event) {
    // Work not saved is never lost without a word: save, drop, or stay. A
    // text being typed may join its program first (then it is saved with it).
    if (pendingHoldsTyping(editor_)) {
        switch (prompts_.askSave(words(word::AskTypedOnQuit))) {
            case QMessageBox::Yes:
                OKClick();
                break;
            case QMessageBox::No:
                break;
            default:
                event->ignore();
                return;
        }
    }
    for (const ProgramKind kind : {ProgramKind::Normal, ProgramKind::OnDuty}) {
        const QString question =
            words(word::AskSaveOnQuit)
                .arg(kind == ProgramKind::OnDuty ? words(word::ProgramCName) : words(word::ProgramName));
        if (!offerToSave(kind, question)) {
            event->ignore();
            return;
        }
    }
    // A running device job stops at once: its waits are interrupted, what
    // the history recorded stays, the port is closed.
    jobs_->abort();
    jobs_->wait();
    keptWork_->stop();
    preview_->stopAll();
    deleteBitmaps();
    event->accept();
    // Closing the main window ends the program, whatever dialog is open.
    for (QWidget* w : WindowRegistry::windows())
        if (w != this)
            w->close();
}

}  // namespace lc
