// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace lc {

// Which crosses the next sends go to, as the selection window or the
// single-cross rule leaves it.
struct Selection {
    QStringList targets;  // serials in list order
    int currentFamily = -1;
    bool fpFlag = false;     // a chosen cross is of the FP family
    bool nonLdFlag = false;  // a chosen cross is not of the LD family
    bool syncOffered = false;
    bool syncAnswer = false;
    QString masterSerial;
    bool selectionMade = false;

    // The master field sent to each target: the master when synchronising, else none.
    QString masterField() const {
        return syncOffered && syncAnswer ? masterSerial : QStringLiteral("00000-0000");
    }
    // The single-cross rule of the start buttons and sends.
    void chooseSingle(const QString& serial);
    // The selection that choosing these crosses makes, in this order: the
    // family of the last one, the FP and non-LD flags, synchronisation
    // offered for two or more crosses of one style, the first one as master.
    // The selection window's OK and the command line's --to both come here.
    static Selection of(const QStringList& chosen, bool syncAnswer);
    // Whether these crosses can be synchronised: two or more of one style.
    static bool offersSync(const QStringList& chosen);
};

// The selection window's list and its check rule: crosses of different
// families are never chosen together; synchronisation is offered for two or
// more crosses of one style.
class SelectionModel {
public:
    struct Entry {
        QString serial;
        bool checked = false;
    };

    // Fills the list sorted; entries that were `using` are checked.
    void fill(QStringList serials, const QStringList& usingSerials);
    // The restore variant: the recorded serials, entry 0 checked.
    void fillRestored(const QStringList& serials);

    const std::vector<Entry>& entries() const { return entries_; }
    int currentFamily() const { return family_; }
    bool syncOffered() const { return syncOffered_; }
    QString masterSerial() const { return master_; }
    // The master shown in the synchronisation box.
    QString firstChecked() const;
    QStringList checkedSerials() const;

    // A click on entry i's check box: the mark changes, then the check rule.
    void toggle(int i);
    void setChecked(int i, bool on);
    // The check rule, for entry i that was clicked or selected.
    void applyCheckRule(int i);
    // "OK": the selection it makes (with the synchronisation answer).
    Selection confirm(bool syncYes) const;

private:
    // The list of serials, none checked but the first; false when empty.
    bool start(const QStringList& serials);

    std::vector<Entry> entries_;
    int family_ = 3;
    bool syncOffered_ = false;
    QString master_;
};

}  // namespace lc
