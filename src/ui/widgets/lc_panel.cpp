// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/lc_panel.h"

#include <QPainter>

namespace lc {

// Draws a caption inside a raised frame, repainting when the text or its alignment changes.
LcPanel::LcPanel(QWidget* parent) : QFrame(parent) {
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Raised);
}

void LcPanel::setCaption(const QString& caption) {
    if (caption_ == caption)
        return;
    caption_ = caption;
    update();
}

void LcPanel::setCaptionAlignment(Qt::Alignment a) {
    alignment_ = a;
    update();
}

void LcPanel::paintEvent(QPaintEvent* event) {
    // The frame goes first, so that the caption lies on top of it.
    QFrame::paintEvent(event);
    if (caption_.isEmpty())
        return;
    QPainter p(this);
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    // The text keeps 4 pixels clear of the left and right edges.
    p.drawText(contentsRect().adjusted(4, 0, -4, 0), int(alignment_) | Qt::TextSingleLine, caption_);
}

}  // namespace lc
