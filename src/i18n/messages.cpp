// SPDX-License-Identifier: GPL-3.0-or-later
#include "i18n/messages.h"

#include "i18n/words.h"
#include "settings/ini_file.h"

namespace lc {

Messages& Messages::instance() {
    static Messages messages;
    return messages;
}

QString Messages::message(QStringView key) const {
    const QReadLocker read(&lock_);
    return message_.value(key.toString());
}

QString Messages::newMessage(QStringView key) const {
    const QReadLocker read(&lock_);
    return newMessage_.value(key.toString());
}

void Messages::setMessage(const QString& key, const QString& text) {
    const QWriteLocker write(&lock_);
    message_[key] = text;
}

void Messages::clear() {
    const QWriteLocker write(&lock_);
    message_.clear();
    newMessage_.clear();
}

const QStringList& Messages::messageKeys() {
    static const QStringList keys{
        QStringLiteral("Sending"),      QStringLiteral("SendingOk"),     QStringLiteral("AnswerError"),
        QStringLiteral("DeleteALL"),    QStringLiteral("SystemMSG"),     QStringLiteral("Typetext"),
        QStringLiteral("Savehint"),     QStringLiteral("Sendhint"),      QStringLiteral("YES_NO"),
        QStringLiteral("StartPreview"), QStringLiteral("StopPreview"),   QStringLiteral("nofile"),
        QStringLiteral("NoAnswer"),     QStringLiteral("SetError"),      QStringLiteral("portSetError"),
        QStringLiteral("portopenError"), QStringLiteral("strlenError"),  QStringLiteral("settimeok"),
        QStringLiteral("checkserial"),  QStringLiteral("ReadFAQ"),       QStringLiteral("selectAfun"),
        QStringLiteral("Title_a"),      QStringLiteral("Title_b"),       QStringLiteral("Title_c"),
        QStringLiteral("Title_d"),
    };
    return keys;
}

const QStringList& Messages::newMessageKeys() {
    static const QStringList keys{
        QStringLiteral("ProgramName"), QStringLiteral("ProgramCName"), QStringLiteral("AskSavetext"),
        QStringLiteral("HISTORYTIME"), QStringLiteral("HISTORYNAME"),  QStringLiteral("AskTimeClose"),
        // Texts of the item editor: a full program, an empty send, a file
        // that could not be read.
        QStringLiteral("ProgramFull"), QStringLiteral("EmptyProgram"), QStringLiteral("OpenFailed"),
        QStringLiteral("SettingsUnusable"), QStringLiteral("UpdateFailed"), QStringLiteral("NoCross"),
        // A restore, a history record or a settings write that failed.
        QStringLiteral("RestoreFailed"), QStringLiteral("HistoryFailed"), QStringLiteral("HistoryRefused"),
        QStringLiteral("VersionNotKept"), QStringLiteral("SettingsWriteFailed"),
        // A send stopped by the operator; a cross taken as out of reach.
        QStringLiteral("SendStopping"), QStringLiteral("SendStopped"), QStringLiteral("OutcomeStopped"),
        QStringLiteral("AskDropTyped"),
        QStringLiteral("TextLimitReached"), QStringLiteral("TwoLinesRefused"), QStringLiteral("Text2Refused"),
        QStringLiteral("SaveNeedsProgram"), QStringLiteral("OpenNeedsProgram"),
        // The Port dialog's words on each port.
        QStringLiteral("PortVirtual"), QStringLiteral("PortNoneChosen"),
        QStringLiteral("PortNotHere"), QStringLiteral("PortIsTransmitter"),
        QStringLiteral("HistoryUnreadable"), QStringLiteral("AskClearHistory"), QStringLiteral("UpgradeSystemPackage"), QStringLiteral("ProgramSaved"),
        QStringLiteral("AskSaveOnQuit"), QStringLiteral("AskTypedOnQuit"), QStringLiteral("FaqUnavailable"), QStringLiteral("AskKeptWork"),
        QStringLiteral("KeepWorkFailed"), QStringLiteral("CrossNotAdded"),
        QStringLiteral("AnimationsLeftOut"),
        // Edit ▸ Undo and Redo, and the changes they take back.
        QStringLiteral("UndoVerb"), QStringLiteral("RedoVerb"), QStringLiteral("UndoAdd"), QStringLiteral("UndoEdit"),
        QStringLiteral("UndoDelete"), QStringLiteral("UndoReorder"), QStringLiteral("UndoTick"),
        QStringLiteral("UndoDateWindow"), QStringLiteral("UndoDateWindowRemoved"), QStringLiteral("UndoEmpty"),
        QStringLiteral("UndoOpen"), QStringLiteral("UndoRestore"),
        // The special days from the rota's calendar.
        QStringLiteral("RotaChoose"), QStringLiteral("RotaFiles"), QStringLiteral("RotaRefused"),
        QStringLiteral("RotaFilled"), QStringLiteral("RotaNone"),
        // How a send went, per cross (the steps and results are the word table's).
        QStringLiteral("CrossWaiting"), QStringLiteral("CrossSending"), QStringLiteral("SendFailedFor"),
        QStringLiteral("HISTORYOUTCOME"), QStringLiteral("OutcomeAccepted"), QStringLiteral("OutcomeUnknown"),
        QStringLiteral("UpgradeNoVersion"),
        // The upgrade window.
        QStringLiteral("UpgradeFailed"), QStringLiteral("UpgradeAnimationFailed"), QStringLiteral("UpgradeRestart"),
        QStringLiteral("UpgradeComplete"), QStringLiteral("UpgradeLatest"), QStringLiteral("UpgradeStopped"),
        QStringLiteral("UpgradeStopping"), QStringLiteral("UpgradeUnpacking"), QStringLiteral("UpgradeRefused"), QStringLiteral("UpgradeCancel"),
        QStringLiteral("UpgradeClose"), QStringLiteral("UpgradeUnsignedProgram"), QStringLiteral("UpgradeSignature"),
        QStringLiteral("SignedTrusted"), QStringLiteral("SignedUnknownKey"), QStringLiteral("Unsigned"),
        // The virtual-cross window.
        QStringLiteral("VirtualPlay"), QStringLiteral("VirtualStop"), QStringLiteral("VirtualNothing"),
        QStringLiteral("VirtualSwitchOff"), QStringLiteral("VirtualNoSwitchOff"), QStringLiteral("VirtualText"),
        QStringLiteral("VirtualDate"), QStringLiteral("VirtualTime"), QStringLiteral("VirtualTemperature"),
        QStringLiteral("VirtualAnimation"), QStringLiteral("VirtualBrightnessBoth"),
        QStringLiteral("VirtualNotPlayed"), QStringLiteral("VirtualOnDuty"),
        // What a screen reader says of a time field and of a special period.
        QStringLiteral("AccHour"), QStringLiteral("AccMinute"), QStringLiteral("AccStartHour"),
        QStringLiteral("AccStartMinute"), QStringLiteral("AccEndHour"), QStringLiteral("AccEndMinute"),
        QStringLiteral("AccSpecialRow"), QStringLiteral("AccClosed"),
    };
    static const QStringList all = keys + wordCodes();
    return all;
}

const QStringList& Messages::templateMessageKeys() {
    static const QStringList keys{
        QStringLiteral("nofile"),   QStringLiteral("Sending"),      QStringLiteral("NoAnswer"),
        QStringLiteral("AnswerError"), QStringLiteral("SetError"),  QStringLiteral("SendingOk"),
        QStringLiteral("portSetError"), QStringLiteral("portopenError"), QStringLiteral("strlenError"),
    };
    return keys;
}

void Messages::load(const IniFile& languageFile) {
    const QWriteLocker write(&lock_);
    for (const QString& key : messageKeys())
        message_[key] = languageFile.readString(u"Message", key, message_.value(key));
    for (const QString& key : newMessageKeys())
        newMessage_[key] = languageFile.readString(u"NewMessage", key, newMessage_.value(key));
    // A word's grammatical forms belong to one language: never kept from
    // the language before.
    for (const QString& code : wordCodes())
        for (const QString& form : agreementForms()) {
            const QString key = code + u'.' + form;
            newMessage_[key] = languageFile.readString(u"NewMessage", key, {});
        }
}

}  // namespace lc
