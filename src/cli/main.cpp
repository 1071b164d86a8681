// SPDX-License-Identifier: GPL-3.0-or-later
// ledcrossctl: the ledcross core from the command line.

#include "cli/cli_support.h"

int main(int argc, char** argv) {
    return lc::cli::runCommandLine(argc, argv, nullptr);
}
