// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QReadWriteLock>
#include <QString>
#include <QStringList>

namespace lc {

class IniFile;

// The program's message texts: sections [Message] and [NewMessage] of the
// chosen language file. Held program-wide; every text starts empty (there are
// no built-in texts) and keeps its value when a later language file lacks it.
class Messages {
public:
    static Messages& instance();

    QString message(QStringView key) const;     // section Message
    QString newMessage(QStringView key) const;  // section NewMessage
    void setMessage(const QString& key, const QString& text);

    // Reads every known key of both sections, the current text as default.
    void load(const IniFile& languageFile);
    void clear();

    static const QStringList& messageKeys();
    static const QStringList& newMessageKeys();
    // The keys the template dump writes into section Message.
    static const QStringList& templateMessageKeys();

private:
    // Read by device jobs too (a file that cannot be written says why in
    // words) while the window may load another language.
    mutable QReadWriteLock lock_;
    QHash<QString, QString> message_;
    QHash<QString, QString> newMessage_;
};

// Shorthands for the program-wide texts.
inline QString msg(QStringView key) {
    return Messages::instance().message(key);
}
inline QString newMsg(QStringView key) {
    return Messages::instance().newMessage(key);
}

}  // namespace lc
