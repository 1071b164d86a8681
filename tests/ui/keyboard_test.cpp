// The program by keyboard alone, in each shipped language: every window's
// Alt letters are its own and the buttons that end or send work have one.

#include "i18n/languages.h"
#include "settings/settings.h"
#include "settings/settings_keys.h"
#include "shell_fixture.h"
#include "support/temp_home.h"
#include "ui/mnemonics.h"
#include "ui/window_registry.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <gtest/gtest.h>
#include <map>

using namespace lc;
using lc::test::TempHome;

namespace {

const char* const kLanguages[] = {"FRANCAIS", "ENGLISH", "NEDERLANDS", "ITALIANO"};

// Buttons that end, send or keep work: they always have a letter (beside
// every dialog's default button).
const QStringList kMustHaveLetter{"button6", "cxButton5", "btn15", "btnCancel", "btnClose", "btnStop"};

// The letters of one group of texts; each letter taken twice is a failure.
void checkUnique(const std::vector<std::pair<QString, QString>>& group, const std::string& where) {
    std::map<QChar, QStringList> byLetter;
    for (const auto& [name, text] : group)
        if (const QChar c = mnemonicLetter(text); !c.isNull())
            byLetter[c.toLower()] << name + QStringLiteral(" \"") + text + u'"';
    for (const auto& [letter, names] : byLetter)
        EXPECT_EQ(names.size(), 1) << where << ": Alt+" << QString(letter).toStdString() << " is "
                                   << names.join(QStringLiteral(" and ")).toStdString();
}

}  // namespace

TEST(AltLetters, AreUniqueInEveryWindowAndTheKeyButtonsHaveOne) {
    for (const char* language : kLanguages) {
        SCOPED_TRACE(language);
        TempHome home(true);
        Settings(home.file("davavazo.ini")).write(keys::Language, QString::fromLatin1(language));
        test::Shell s(home);
        for (QWidget* window : WindowRegistry::windows()) {
            const std::string where = std::string(language) + " " + window->objectName().toStdString();
            std::vector<std::pair<QString, QString>> group;
            if (auto* bar = window->findChild<QMenuBar*>())
                for (QAction* a : bar->actions())
                    if (a->isVisible())
                        group.emplace_back(a->menu() ? a->menu()->objectName() : a->objectName(), a->text());
            for (QPushButton* b : window->findChildren<QPushButton*>()) {
                if (b->window() != window)
                    continue;
                group.emplace_back(b->objectName(), b->text());
                if ((b->isDefault() || kMustHaveLetter.contains(b->objectName())) && !b->text().isEmpty())
                    EXPECT_FALSE(mnemonicLetter(b->text()).isNull())
                        << where << ": " << b->objectName().toStdString() << " \"" << b->text().toStdString()
                        << "\" has no Alt letter";
            }
            checkUnique(group, where);
            for (QMenu* menu : window->findChildren<QMenu*>()) {
                std::vector<std::pair<QString, QString>> entries;
                for (QAction* a : menu->actions())
                    if (a->isVisible() && !a->isSeparator())
                        entries.emplace_back(a->objectName(), a->text());
                checkUnique(entries, where + " menu " + menu->objectName().toStdString());
            }
        }
    }
}
