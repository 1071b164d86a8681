// SPDX-License-Identifier: GPL-3.0-or-later
#include "render/animation_catalogue.h"

#include "settings/ini_file.h"
#include "settings/settings_keys.h"

#include <algorithm>

namespace lc {

namespace {

// Builds the ordered list of animation numbers from comma-separated settings and looks up
// positions and names in it. build must run before loadNames, because it clears the names and
// loadNames makes one per number, in the same order. Positions are 1-based, with 0 for a number
// that is not listed.
bool appendList(const QString& text, std::vector<int>* out) {
    for (const QString& part : text.split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const int n = part.trimmed().toInt(&ok);
        if (!ok || n < 1 || n > 255)
            return false;
        out->push_back(n);
    }
    return true;
}

QString twoDigits(int n) {
    // 7 becomes "07" and 12 stays "12"; raised writes this form and isLanguageAnimation searches
    // for it.
    return n <= 9 ? QStringLiteral("0%1").arg(n) : QString::number(n);
}

QString raised(const QString& list, int add) {
    std::vector<int> numbers;
    for (const QString& part : list.split(u',', Qt::SkipEmptyParts))
        numbers.push_back(part.trimmed().toInt() + add);
    // Sorted as numbers, not as text: "12,3" raised by 5 gives "08,17".
    std::sort(numbers.begin(), numbers.end());
    QStringList out;
    for (int n : numbers)
        out << twoDigits(n);
    return out.join(u',');
}

}  // namespace

bool AnimationCatalogue::build(const IniFile& settings, int family, bool fpExists) {
    numbers_.clear();
    names_.clear();
    const QString special = settings.readString(keys::SpecilList.section, keys::SpecilList.key, QString());
    const QString ld = settings.readString(keys::LDList.section, keys::LDList.key, QString());
    const QString gb = settings.readString(keys::GBList.section, keys::GBList.key, QString());
    bool ok = true;
    if (family > 1) {
        // The order of the lists sets the positions, so the special animations come first; a bad
        // entry among them keeps the second list from being parsed.
        ok = appendList(special, &numbers_) && appendList(ld, &numbers_);
    } else if (fpExists) {
        ok = appendList(gb, &numbers_);
    } else {
        ok = appendList(special, &numbers_) && appendList(gb, &numbers_);
    }
    // appendList may already have added numbers before the bad one, as the 5 of "5,x", so a failed
    // build is emptied.
    if (!ok)
        numbers_.clear();
    return ok;
}

void AnimationCatalogue::loadNames(const IniFile& languageFile) {
    names_.clear();
    // By the animation's number in every language: the same animation has
    // its name whatever list it is in and wherever the list puts it.
    for (const int number : numbers_)
        names_ << languageFile.readString(u"Translations", animationTranslationKey(number),
                                          defaultAnimationName(number));
}

int AnimationCatalogue::positionOf(int number) const {
    const auto at = std::find(numbers_.begin(), numbers_.end(), number);
    return at == numbers_.end() ? 0 : int(at - numbers_.begin()) + 1;
}

QString AnimationCatalogue::nameOf(int number) const {
    const int position = positionOf(number);
    // names_ is empty between build and loadNames, so the position is checked against its size
    // too.
    return position > 0 && position <= names_.size() ? names_[position - 1] : QString();
}

QString animationTranslationKey(int number) {
    return QStringLiteral("filetypeForm.ComboBox2Items.%1").arg(number - 1);
}

QString defaultAnimationName(int number) {
    return QStringLiteral("Animation %1").arg(number);
}

QString adjustedLanguageAni(const QString& languageAni, int gbAdd) {
    // Zero returns the list as it is, without the sorting and padding that raised does.
    return gbAdd == 0 ? languageAni : raised(languageAni, gbAdd);
}

bool isLanguageAnimation(int n, const QString& languageAni) {
    return languageAni.contains(twoDigits(n));
}

}  // namespace lc
