// SPDX-License-Identifier: GPL-3.0-or-later
#include "i18n/messages.h"

#include "i18n/words.h"
#include "settings/ini_file.h"

namespace lc {

// Holds the program's message texts in two hashes, one per section of the language file, behind
// one read-write lock. Lookups take the lock for reading and return a copy; load, setMessage and
// clear take it for writing, so a reader in another thread waits for a whole load and never sees
// half of one. The static key lists decide which entries load asks the file for.
Messages& Messages::instance() {
    static Messages messages;
    return messages;
}

QString Messages::message(QStringView key) const {
    const QReadLocker read(&lock_);
    // A key that was never loaded or set gives an empty string, and the lookup adds no entry to
    // the hash.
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

// Empties both sections under one lock; a load after this has only empty defaults, so keys the
// file lacks read as empty.
void Messages::clear() {
    const QWriteLocker write(&lock_);
    message_.clear();
    newMessage_.clear();
}

const QStringList& Messages::messageKeys() {
    static const QStringList keys{
        QStringLiteral("Sending"),       QStringLiteral("SendingOk"),   QStringLiteral("AnswerError"),
        QStringLiteral("DeleteALL"),     QStringLiteral("SystemMSG"),   QStringLiteral("Typetext"),
        QStringLiteral("Savehint"),      QStringLiteral("Sendhint"),    QStringLiteral("YES_NO"),
        QStringLiteral("StartPreview"),  QStringLiteral("StopPreview"), QStringLiteral("nofile"),
        QStringLiteral("NoAnswer"),      QStringLiteral("SetError"),    QStringLiteral("portSetError"),
        QStringLiteral("portopenError"), QStringLiteral("strlenError"), QStringLiteral("settimeok"),
        QStringLiteral("checkserial"),   QStringLiteral("ReadFAQ"),     QStringLiteral("selectAfun"),
        QStringLiteral("Title_a"),       QStringLiteral("Title_b"),     QStringLiteral("Title_c"),
        QStringLiteral("Title_d"),
    };
    return keys;
}

const QStringList& Messages::newMessageKeys() {
    // The language file's own texts, which have no words of their own in
    // the program; then every code of the word table.
    static const QStringList keys{
        QStringLiteral("HISTORYTIME"),
        QStringLiteral("HISTORYNAME"),
        QStringLiteral("AskTimeClose"),
        QStringLiteral("AskSavetext"),
    };
    // Joined once, at the first call, so the returned reference stays valid for later callers.
    static const QStringList all = keys + wordCodes();
    return all;
}

const QStringList& Messages::templateMessageKeys() {
    static const QStringList keys{
        QStringLiteral("nofile"),       QStringLiteral("Sending"),       QStringLiteral("NoAnswer"),
        QStringLiteral("AnswerError"),  QStringLiteral("SetError"),      QStringLiteral("SendingOk"),
        QStringLiteral("portSetError"), QStringLiteral("portopenError"), QStringLiteral("strlenError"),
    };
    return keys;
}

void Messages::load(const IniFile& languageFile) {
    const QWriteLocker write(&lock_);
    // Reads message_ directly: calling message() here would deadlock, since this thread already
    // holds the non-recursive lock for writing.
    for (const QString& key : messageKeys())
        message_[key] = languageFile.readString(u"Message", key, message_.value(key));
    for (const QString& key : newMessageKeys())
        newMessage_[key] = languageFile.readString(u"NewMessage", key, newMessage_.value(key));
    // A word's grammatical forms belong to one language: never kept from
    // the language before.
    for (const QString& code : wordCodes())
        for (const QString& form : agreementForms()) {
            const QString key = code + u'.' + form;
            // The empty default overwrites the earlier text, unlike the two loops above, which
            // pass the current one.
            newMessage_[key] = languageFile.readString(u"NewMessage", key, {});
        }
}

}  // namespace lc
