// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/prompts.h"

#include "i18n/messages.h"

#include <QDesktopServices>
#include <QEvent>
#include <QFileDialog>
#include <QUrl>

namespace lc {

namespace {

// Sees a window closed as windows are (its close button, the program
// quitting), rather than by one of its buttons.
struct CloseWatch : QObject {
    bool seen = false;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Close)
            seen = true;
        // The event is only noted, never held back, so the box still closes.
        return false;
    }
};

}  // namespace

// The functions keep the bare parent pointer and use it when they are called, so a parent that is
// given must outlive them. Each question builds its own box on the stack and blocks until it is
// answered.
Prompts windowPrompts(QWidget* parent) {
    Prompts p;
    auto question = [parent](const QString& text, QMessageBox::StandardButton byDefault) {
        QMessageBox box(QMessageBox::Question, msg(u"SystemMSG"), text, QMessageBox::Yes | QMessageBox::No,
                        parent);
        box.setDefaultButton(byDefault);
        // Anything but Yes counts as No, closing the box included.
        return box.exec() == QMessageBox::Yes;
    };
    p.ask = [question](const QString& text) { return question(text, QMessageBox::No); };
    p.askKeep = [parent](const QString& text) -> std::optional<bool> {
        QMessageBox box(QMessageBox::Question, msg(u"SystemMSG"), text, QMessageBox::Yes | QMessageBox::No,
                        parent);
        box.setDefaultButton(QMessageBox::Yes);
        // Yes and No are answers; the box closed otherwise (its close
        // button, the program quitting) is none.
        CloseWatch closed;
        box.installEventFilter(&closed);
        const int result = box.exec();
        // Tested before the result, because a Yes/No box closed by its frame returns No as well;
        // without the watch a program quitting would look like a refusal.
        if (closed.seen)
            return std::nullopt;
        return result == QMessageBox::Yes;
    };
    p.inform = [parent](const QString& text) { QMessageBox::information(parent, msg(u"SystemMSG"), text); };
    p.askSave = [parent](const QString& text) {
        QMessageBox box(QMessageBox::Question, msg(u"SystemMSG"), text,
                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, parent);
        box.setDefaultButton(QMessageBox::Yes);
        // Escape and the close button thus return Cancel, which is neither of the answers Yes and
        // No.
        box.setEscapeButton(QMessageBox::Cancel);
        return QMessageBox::StandardButton(box.exec());
    };
    p.chooseSaveFile = [parent](const QString& folder) {
        // A cancelled file dialog gives an empty string, here and in chooseOpenFile.
        return QFileDialog::getSaveFileName(parent, QString(), folder, QStringLiteral("*.db"));
    };
    p.chooseOpenFile = [parent](const QString& folder) {
        return QFileDialog::getOpenFileName(parent, QString(), folder, QStringLiteral("*.db"));
    };
    // fromLocalFile keeps characters such as # in a path from being read as parts of a URL.
    p.openDocument = [](const QString& path) { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); };
    return p;
}

}  // namespace lc
