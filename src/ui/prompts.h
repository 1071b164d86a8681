// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMessageBox>
#include <QString>

#include <functional>
#include <optional>

namespace lc {

// How the main window asks and tells the operator: message boxes, file
// dialogs and the desktop's document viewer, set when the window is made.
// A test puts its own answers in their place.
struct Prompts {
    // A question whose safe answer is No (Enter answers No).
    std::function<bool(const QString&)> ask;
    // A question whose safe answer is Yes (bringing kept work back): Yes,
    // No, or none (the question closed without an answer, as when the
    // program quits while it is open).
    std::function<std::optional<bool>(const QString&)> askKeep;
    // Save a program before it is dropped or replaced: Yes, No or Cancel.
    std::function<QMessageBox::StandardButton(const QString&)> askSave;
    std::function<void(const QString&)> inform;
    // The file to save to or open, starting in a folder ("" when none).
    std::function<QString(const QString&)> chooseSaveFile;
    std::function<QString(const QString&)> chooseOpenFile;
    // Opens a document (the FAQ); false when nothing could show it.
    std::function<bool(const QString&)> openDocument;
};

// The message boxes (captioned by the SystemMSG text), file dialogs and
// viewer of a window, over `parent`.
Prompts windowPrompts(QWidget* parent);

}  // namespace lc
