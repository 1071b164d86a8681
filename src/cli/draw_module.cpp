// SPDX-License-Identifier: GPL-3.0-or-later
// ledcrossctl-draw: the commands that draw, loaded by ledcrossctl when one of
// them is asked for.

#include "cli/cli_support.h"
#include "render/font_substitutes.h"

#include <QGuiApplication>

namespace {

using namespace lc::cli;

std::unique_ptr<QCoreApplication> makeApplication(int& argc, char** argv) {
    // Rendering needs fonts, not a display. (Windows always has its desktop,
    // and only its own platform knows the system's fonts.)
#ifndef Q_OS_WIN
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
    auto app = std::make_unique<QGuiApplication>(argc, argv);
    lc::installFontSubstitutes();  // texts are drawn with the same fonts as in the window
    return app;
}

Command command(const QString& name) {
    if (name == QLatin1String("render"))
        return renderCommand;
    if (name == QLatin1String("render2"))
        return render2Command;
    if (name == QLatin1String("preview"))
        return previewCommand;
    return programBuildCommand;
}

const Drawing kDrawing{makeApplication, command};

}  // namespace

extern "C" Q_DECL_EXPORT int ledcrossctl_draw_main(int argc, char** argv) {
    return runCommandLine(argc, argv, &kDrawing);
}
