// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "program/editor_state.h"
#include "program/item_editor.h"
#include "program/program_document.h"
#include "program/program_operations.h"
#include "render/cross_preview.h"
#include "render/preview_player.h"
#include "settings/data_home.h"

#include "device/ports.h"
#include "device/protocol.h"
#include "device/selection.h"
#include "history/history_store.h"
#include "render/animation_catalogue.h"
#include "ui/kept_work_controller.h"
#include "ui/language_controller.h"
#include "ui/port_controller.h"
#include "ui/prompts.h"
#include "ui/shell_windows.h"

#include <QIcon>
#include <QMainWindow>
#include <QMessageBox>
#include <QSet>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace Ui {
class Ttpform;
}

class QDialog;
class QListWidget;
class QTranslator;
class QMenu;

namespace lc {

class SendSession;

// The main window: start buttons and simulated cross (Area_A), the item
// editor (Area_B), the two programs (Area_C), the menus and the timers.
class Ttpform : public QMainWindow, public ScheduleSink {
    Q_OBJECT

public:
    static constexpr int kWidth = 708;
    static constexpr int kHeight = 561;
    static constexpr QStringView kPlaceholderBitmap = u"1.bmp";

    explicit Ttpform(const DataHome& home, QWidget* parent = nullptr);
    ~Ttpform() override;

    Ui::Ttpform* form() const { return ui_.get(); }
    const DataHome& home() const { return home_; }
    // The dialogs, handed over by the shell once they all exist.
    void setWindows(const ShellWindows& windows);
    // Makes the dialogs: called the first time anything wants one of them.
    void setWindowMaker(std::function<void()> make) { makeWindows_ = std::move(make); }
    // The dialogs, made first when some are still to make.
    const ShellWindows& windows();
    // The send chain: send kind, cancel, restore flag, chosen crosses.
    SendSession& sendSession() { return *session_; }

    // The product title: the text of lbl4, from [system] Caption.
    QString productTitle() const;
    // The window of what the virtual crosses hold (Outils, with the port "virtual").
    void showVirtualCrosses();
    // Reads the product title again (an upgrade rewrites it).
    void refreshProductTitle();
    // What the window hides behind its controls, handed to the dialogs
    // that work with them: the port of the device operations, the
    // language of every window, the work kept in case of a crash.
    PortController& port() { return *port_; }
    LanguageController& language() { return *language_; }
    KeptWorkController& keptWork() { return *keptWork_; }

    void countDevices();
    // The device list check of the start buttons: one cross sets the family,
    // several show the selection window. False when the list is empty (the
    // start buttons then do nothing) or the window was left without OK.
    bool selectAtStartOfWork();
    // Rebuilds the animation catalogue for a cross family and the FP flag.
    void buildCatalogue(int family, bool fpExists);
    const AnimationCatalogue& catalogue() const { return catalogue_; }

    // The send buttons of the normal (button6) and on-duty (cxButton5)
    // programs: a send of the send kind the menus chose, the program by
    // default.
    void sendNormal();
    void sendOnDuty();
    // Questions, messages and the file dialogs (tests answer them).
    Prompts& prompts() { return prompts_; }
    // Whether the item being typed may go (asked when it holds typed text;
    // No, the default, keeps it): a kind button never drops it unasked.
    bool mayDropTypedItem();
    // The same before list `list` takes the editor over (an entry chosen,
    // deleted or moved); kept, the lists show it again.
    bool mayLeaveTypedItemFor(ProgramKind list);

    // The start buttons: a new normal program (btn11), a new on-duty program
    // (btn12), a stored program (btn13, "Guide").
    void btn11Click();
    void btn12Click();
    void btn13Click();
    // A kind button (btn1..btn6); run by the program, the animation button
    // shows the animation list and takes its first entry.
    void kindButton(TLedProgram tab);
    // Shows the animation list after the guide or "delete all" without
    // adding an animation nobody chose.
    void showAnimationTab();
    // An animation chosen in the editor's animation list (position from 1).
    void chooseAnimation(int position);
    // "OK": the pending item joins its program.
    void OKClick();
    // A click on entry i of a program list (selects and loads it).
    void selectListItem(ProgramKind list, int i);
    // Save1 ("Enregistrer", btn15) and Open1 through their file dialogs.
    void Save1Click();
    void Open1Click();
    // Shows the animation names dialog (Set1) and the item-type dialog (button2).
    void Set1Click();
    void button2Click();
    // The kind name of the item-type dialog's list (entry 0..5) and the
    // names of the catalogue's animations.
    QString kindName(int code);
    // After a program was read (Guide, Open1, a history restore): the lists
    // show it and its pane works.
    void programOpened(ProgramKind kind);
    // Empties the normal (DelFive) or on-duty (DelSix) program, asking first
    // unless forced; false when the operator kept it.
    bool DelFive(bool forced);
    bool DelSix(bool forced);
    // Enables the normal pane and disables the on-duty one (true), or the
    // reverse (false); setEnableALL sets both.
    void setEnableof(bool normal);
    void setEnableALL(bool on);
    // Shows the editor's controls for the edited item.
    void showEditor();
    // "Two lines" says why it is disabled when the crosses cannot show it.
    void showTwoLinesReason();
    // Two-line texts exist on LD and HD crosses only.
    bool twoLineTexts() const { return editor_.crossFamily >= 2; }
    bool sendRunning() const;
    // Number of crosses in the device list, counted when the window is shown.
    int deviceCount() const { return deviceCount_; }
    int aniTotal() const { return aniTotal_; }
    const EditorState& editor() const { return editor_; }
    // The programs with what can be undone (Edit ▸ Undo, Redo).
    ProgramDocument& document() { return document_; }

    // The preview of the left area: the player of the current list's items,
    // its context (catalogue, language, preview files of the home).
    PreviewPlayer& previewPlayer();
    PreviewPlayer::Context previewContext() const;
    // The list being edited: the normal program unless the on-duty one is.
    ProgramKind currentList() const {
        return editor_.kind == ProgramKind::OnDuty ? ProgramKind::OnDuty : ProgramKind::Normal;
    }
    // Fills both programs' list views from their items; the player gets the
    // current list's items.
    void refreshLists();
    // The program preview of a list (button16, cxButton6): on or off.
    void toggleProgramPreview(ProgramKind list);
    int speAniTotal() const { return speAniTotal_; }

    // The flag image list: FRANCAIS, ENGLISH, SPANISH, ITALIANO, GERMAN, DUTCH.
    const std::vector<QIcon>& flags() const { return flags_; }

    // Opens the FAQ document of the chosen language; false when there is none.
    bool openFaq();

    // Whether the previews are held: the window is hidden, minimised or
    // under a modal dialog, where nobody sees them move.
    bool previewsPaused() const { return !pausedBy_.empty(); }

signals:
    // Emitted once the show sequence has run.
    void shownAndReady();
    // Emitted once the window has been painted for the first time.
    void firstPainted();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // Puts a history record back (through the core's restore) and starts
    // its send as if the operator had chosen it; false, said, when it
    // cannot be restored (nothing has changed then).
    bool restoreFromHistory(const HistoryStore::Row& row);
    // Entries that depend on the port: "Virtual crosses" with the port "virtual".
    void updatePortEntries();
    // The first-run note of the title page, while the device list is empty.
    void updateFirstRun();
    // Its button: a virtual cross LD010-0006 on the port "virtual".
    bool useVirtualCross();
    // The catalogue for the crosses chosen by the start buttons, or before
    // that for those of the device list.
    void rebuildCatalogue();
    // Sets the YES/NO entries of the three option groups from YES_NO, for
    // the languages that have their own words.
    void applyYesNoWords(const QString& language);
    void showLanguageFlag(const QString& language);
    // A read program's schedule goes to the opening-hours or special-days dialog.
    bool loadWeekly(const QString& snapshot, QString* error) override;
    bool loadSpecial(const QString& snapshot, QString* error) override;
    // Deletes every *.bmp file of the data home (text bitmaps and the placeholder).
    int deleteBitmaps();
    void connectEditor();
    void startProgram(ProgramKind kind);
    // Offers to save the program of `kind` before it is dropped or replaced,
    // when it changed since it was last saved or opened. False when the
    // operator cancels, or chose to save and the save did not happen: the
    // caller then changes nothing.
    bool offerToSave(ProgramKind kind, const QString& question);
    bool askSaveBeforeReplacing(ProgramKind kind);
    bool emptyProgram(ProgramKind kind, bool forced);
    // Saves the program of `kind` to a file the operator chooses in the
    // family's program folder. The schedule is taken as the hours window
    // holds it; `rebuildSchedule` first reloads that window from the settings.
    // `saved`, when given, receives the file written.
    bool saveThroughDialog(ProgramKind kind, bool rebuildSchedule = true, QString* saved = nullptr);
    bool openThroughDialog(ProgramKind kind, const QString& startFolder, OpenOperation operation);
    QString scheduleSnapshot(ProgramKind kind, bool rebuild);
    void ChgBtnColr(int tab);
    void fillAnimationList();
    void renderEditedItem();
    // Draws the edited text item's pictures for `text`: the text as the
    // crosses show it (it may be cut).
    QString renderText(const QString& text);
    void restartPreview();
    void editorChanged();
    void updatePanes();
    void showRefusal(NewItemResult result);
    // What the operator asks of the program lists.
    void deleteSelected(ProgramKind list);
    void moveSelected(ProgramKind list, int step);
    void deleteAllItems(ProgramKind list);
    void setListEntryChecked(ProgramKind list, int i, bool on);
    void copyDateWindowTo(int from, int to);
    void editDateWindow(ProgramKind list);
    void readStartSettings();
    void prepareFirstShow();
    // A language applied to every window: the main window's own words
    // (preview buttons, flag, yes/no, animation names, tips) follow it.
    void followLanguage(const QString& language);
    // The title: the edited program's file (or its kind, for a new one), a
    // mark while it holds changes not saved, and the product's title.
    void updateTitle();
    void buildMenus();
    void buildFlags();
    void readEffectNames(const IniFile& settings);
    // The settings file, and the language file it names: read once while
    // the window is made and shown, then opened by each reader.
    IniFile settingsFile() const;
    IniFile languageFile(const IniFile& settings) const;
    void applyControlFonts();
    void writePlaceholderBitmap();
    void showDialog(QDialog* dialog);
    void startSend(ProgramKind kind);
    void setupPreview();
    std::vector<ProgramItem> editedListItems() const;
    // Undo or Redo put programs back: the window shows them, and the texts
    // that differ from what was shown are drawn again.
    void programsRestored(const EditorState& replaced);
    // Edit ▸ Undo and Redo say what they take back or make again.
    void updateUndoEntries();

    DataHome home_;
    std::unique_ptr<Ui::Ttpform> ui_;
    ProgramDocument document_;
    const EditorState& editor_ = document_.state();
    class PreviewPanel* preview_ = nullptr;
    class DeviceJobRunner* jobs_ = nullptr;
    SendSession* session_ = nullptr;
    class ItemEditorPanel* itemPanel_ = nullptr;
    class ProgramListsPanel* lists_ = nullptr;
    // Skins and translates the dialogs not yet prepared, and reads the
    // opening hours' snapshot: at the show for the dialogs made by then,
    // later for those made after the first paint.
    void prepareNewWindows(const IniFile& settings);
    ShellWindows windows_;
    std::function<void()> makeWindows_;
    bool makingWindows_ = false;
    bool painted_ = false;
    PortController* port_ = nullptr;
    LanguageController* language_ = nullptr;
    KeptWorkController* keptWork_ = nullptr;
    AnimationCatalogue catalogue_;
    Prompts prompts_;
    // Panes as setEnableof left them: the normal (0) and on-duty (1) lists.
    bool paneEnabled_[2] = {false, false};
    bool kindButtonsEnabled_ = false;
    // Why the previews are held (hidden, minimised, blocked), and the
    // timers that were running when they were.
    enum class Pause { Hidden, Minimised, Blocked };
    void holdPreviews(Pause why, bool on);
    std::set<Pause> pausedBy_;
    // The own tips of the buttons that say why they are greyed, in the
    // language in use ("Two lines", "Save").
    QString twoLinesHint_, saveHint_;
    std::vector<QIcon> flags_;
    int deviceCount_ = 0;
    int aniTotal_ = 15;
    int speAniTotal_ = 2;
    bool shown_ = false;
    std::optional<IniFile> startSettings_, startLanguage_;
    QString settingsProblem_;  // why davavazo.ini cannot be used, if it cannot
};

}  // namespace lc
