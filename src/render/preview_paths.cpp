// SPDX-License-Identifier: GPL-3.0-or-later
#include "render/preview_paths.h"

#include "render/animation_catalogue.h"

namespace lc::preview_paths {

// Builds the relative path of a preview clip from an item's number, font code, effect and flags,
// without checking that the file exists. Language animations go to a folder per language, and the
// other kinds encode the digit size as a letter in the name. An empty result means there is
// nothing to load, which PreviewPlayer answers by keeping the loaded movie.
QString animation(int n, bool moving, const QString& language, const QString& languageAni) {
    const QString file = QString::number(n) + QStringLiteral(".swf");
    if (!isLanguageAnimation(n, languageAni) || language == QLatin1String("FRANCAIS"))
        return moving ? QStringLiteral("video/") + file : QStringLiteral("video/Ani_Static/") + file;
    QString folder;
    if (language == QLatin1String("ENGLISH"))
        folder = QStringLiteral("English");
    else if (language == QLatin1String("NEDERLANDS"))
        folder = QStringLiteral("Belgium");
    else if (language == QLatin1String("ITALIANO"))
        folder = QStringLiteral("Italian");
    else
        return {};
    // A static English animation 12 gives video/SAnimination/English/S/12.swf.
    return QStringLiteral("video/SAnimination/") + folder +
           (moving ? QStringLiteral("/") : QStringLiteral("/S/")) + file;
}

namespace {

// x small, z medium, d large.
QChar sizeLetter(int fontCode) {
    // Codes other than 0x30 and 0x40 count as small, as in PreviewEngine::digitSource().
    return fontCode == 0x30 ? u'z' : fontCode == 0x40 ? u'd' : u'x';
}

}  // namespace

QString date(int fontCode, bool moving) {
    const QChar s = sizeLetter(fontCode);
    if (moving)
        return QStringLiteral("video/date/date-%1.swf").arg(s);
    // Still dates use z where d is asked for, the same swap ShowDateItem() makes for its short
    // form.
    return QStringLiteral("video/date/date-%1-s.swf").arg(s == u'd' ? u'z' : s);
}

QString time(int fontCode, int effect, bool moving) {
    const QChar s = sizeLetter(fontCode);
    if (!moving)
        return QStringLiteral("video/time/time-%1-s.swf").arg(s == u'd' ? u'z' : s);
    // The large size has one moving clip, so the effect is left out of its name.
    if (s == u'd')
        return QStringLiteral("video/time/time-d/time-d.swf");
    // The first arg() fills both %1 places: code 0x30 with effect 5 gives
    // video/time/time-z/time-z-5.swf.
    return QStringLiteral("video/time/time-%1/time-%1-%2.swf").arg(s).arg(effect);
}

QString temperature(int fontCode, int effect, bool moving, bool inverted) {
    const QString folder = inverted ? QStringLiteral("video/temp2/") : QStringLiteral("video/temp/");
    const QChar s = sizeLetter(fontCode);
    if (!moving)
        return folder + QStringLiteral("Temp-%1-c-s.swf").arg(s == u'd' ? u'z' : s);
    if (s == u'd')
        return folder + QStringLiteral("temp-d/time-d with c.swf");
    return folder + QStringLiteral("temp-%1/temp-%1 with c-%2.swf").arg(s).arg(effect);
}

QString cross(bool inverted) {
    return inverted ? QStringLiteral("video/CROSS/CROSS2.SWF") : QStringLiteral("video/CROSS/CROSS.SWF");
}

}  // namespace lc::preview_paths
