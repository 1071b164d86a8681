// SPDX-License-Identifier: GPL-3.0-or-later
// A libFuzzer target: LEDCROSS_FUZZ_TARGET names the reader it feeds.

#include "fuzz_targets.h"

#include <QGuiApplication>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // Rendering (program descriptions) needs fonts, not a display.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    lc::fuzz::LEDCROSS_FUZZ_TARGET(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    return 0;
}
