// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace lc {

// Where the preview files of animations, dates, times, temperatures and the
// cross option are, relative to the data home. Names keep ".swf"; the
// animation view loads the ".gif" of the same name (GifMovie::resolve).
namespace preview_paths {

// Animation n, moving or static; empty when the language has no version of
// a language animation.
QString animation(int n, bool moving, const QString& language, const QString& languageAni);
QString date(int fontCode, bool moving);
QString time(int fontCode, int effect, bool moving);
QString temperature(int fontCode, int effect, bool moving, bool inverted);
QString cross(bool inverted);

}  // namespace preview_paths
}  // namespace lc
