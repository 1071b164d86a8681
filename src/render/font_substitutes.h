// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace lc {

// The fonts the windows and the renderer ask for are Windows fonts; they
// map to freely licensed fonts the program ships or depends on, so that
// the look (and every rendered bitmap) does not depend on which fonts a
// machine happens to have: Arial → Liberation Sans (its metric twin),
// Comic Sans MS → Comic Neue, Fixedsys → Liberation Mono, the CJK design
// font → Liberation Sans. Call once, after the application object exists.
void installFontSubstitutes();

}  // namespace lc
