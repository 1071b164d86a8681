// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <vector>

namespace lc {

// A whole frame as the line brings it to the crosses.
struct ReceivedFrame {
    enum Kind {
        CommandBody,   // FF 00, serial, code, parameters
        BlockFrame,    // unstuffed, its CRC checked: 01, serial, code, fields
        BadBlockCrc,   // a block frame whose CRC does not match
        StartDisplay,  // the raw "Startdisplay"
        Transmitter,   // the transmitter's own command
    } kind = CommandBody;
    QByteArray bytes;
};

// Cuts the bytes a host writes into frames: command bodies after an
// opener (their length known from their code, an item record's from its
// kind and the cross's model), block frames between 0x7E flags, the raw
// texts; noise between frames is dropped, and an unknown command makes it
// look for the next frame.
class FrameParser {
public:
    std::vector<ReceivedFrame> feed(const QByteArray& bytes);
    // The port closed: an unfinished frame is dropped.
    void reset();

private:
    // False while the frame is not whole yet.
    bool takeCommandBody(std::vector<ReceivedFrame>& out);
    bool takeBlockFrame(std::vector<ReceivedFrame>& out);

    QByteArray buffer_;
    enum class Mode { Idle, Command } mode_ = Mode::Idle;
};

}  // namespace lc
