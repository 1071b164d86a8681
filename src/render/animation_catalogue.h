// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace lc {

class IniFile;

// The animations a program can use: an ordered list of the crosses'
// animation numbers, built from the settings for the chosen crosses, with
// their display names from the language file.
class AnimationCatalogue {
public:
    // Families 2 and 3: SpecilList then LDList; family 0/1 with an FP cross:
    // GBList only; otherwise SpecilList then GBList. False (catalogue empty)
    // when a list holds something that is not a number.
    bool build(const IniFile& settings, int family, bool fpExists);
    // Names from the language file, by each animation's number (see
    // animationTranslationKey); "Animation N" where it has none.
    void loadNames(const IniFile& languageFile);

    // The name of animation `number` and its place in the list (from 1);
    // empty and 0 when the list does not hold it.
    QString nameOf(int number) const;
    int positionOf(int number) const;

    const std::vector<int>& numbers() const { return numbers_; }
    const QStringList& names() const { return names_; }
    int size() const { return int(numbers_.size()); }

private:
    std::vector<int> numbers_;
    QStringList names_;
};

// The key of [Translations] in a language file that names animation
// `number`: filetypeForm.ComboBox2Items. followed by the number − 1.
QString animationTranslationKey(int number);
// The name of an animation that its language file does not name.
QString defaultAnimationName(int number);

// The language animation list after GBADD: every number raised by GBADD
// (two digits below 10), sorted. Returns the list text.
QString adjustedLanguageAni(const QString& languageAni, int gbAdd);
// Whether animation n exists per language: its two-digit text occurs in the list.
bool isLanguageAnimation(int n, const QString& languageAni);

}  // namespace lc
