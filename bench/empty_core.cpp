// SPDX-License-Identifier: GPL-3.0-or-later
// The floor a command-line start is measured against: a Qt program that
// makes its QCoreApplication and ends.
#include <QCoreApplication>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    return 0;
}
