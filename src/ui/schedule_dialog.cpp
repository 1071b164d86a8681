#include "ui/schedule_dialog.h"

#include "i18n/messages.h"
#include "settings/ini_file.h"
#include "ui/send_session.h"

namespace lc {

ScheduleDialog::ScheduleDialog(QWidget* parent, SendSession& session, const DataHome& home)
    : QDialog(parent), session_(session), home_(home) {
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
}

void ScheduleDialog::loaded(const QString& snapshot) {
    snapshot_ = snapshot;
    notValidated_ = true;
}

bool ScheduleDialog::store(const QString& invalid, const std::function<bool(IniFile&)>& write) {
    if (!invalid.isEmpty()) {
        session_.inform(invalid);
        return false;
    }
    IniFile ini = home_.settings().open();
    if (!write(ini)) {
        session_.inform(newMsgOr(u"SettingsWriteFailed", "The settings could not be saved in %1.").arg(home_.settingsPath()));
        return false;
    }
    return true;
}

void ScheduleDialog::confirmed(const QString& snapshot) {
    snapshot_ = snapshot;
    notValidated_ = false;
    close();
}

void ScheduleDialog::done(int result) {
    lastClosed_ = snapshot_;
    if (notValidated_)
        session_.abandon();
    QDialog::done(result);
}

}  // namespace lc
