// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/frame_parser.h"

#include "device/frames.h"
#include "sim/cross_state.h"
#include "sim/wire_check.h"

namespace lc {

namespace {

using namespace frames;

// Cuts a byte stream that arrives in arbitrary pieces into whole frames. feed appends to buffer_
// and takes frames off its front until what is left is empty or may still be the start of a frame;
// that rest waits for the next call. mode_ tells whether an opener has been seen, since command
// bodies are looked for only after one. The two take functions return false when more bytes are
// needed and true when they consumed something, even if no frame came of it.
const QByteArray kStartDisplay = QByteArrayLiteral("Startdisplay");
const QByteArray kTransmitter = QByteArray::fromHex("A55A1A33323154");
// A hostile stream never makes the buffer grow without bound.
constexpr qsizetype kMaxBuffer = 64 * 1024;

bool isItemNumber(int code) {
    return code < 0xA0;
}

// Parameter bytes after the code, or -1 when the code is unknown.
int parameterLength(int code, const QByteArray& afterCode, const QByteArray& serial, bool* complete) {
    *complete = true;
    switch (code) {
        case Master:
            return 11;
        case HardStyle:
        case Outline:
        case TemperatureOffset:
            return 2;
        case AllCrosses:
            return 0;
        case SwitchOff:
        case SwitchOn:
            return 5;
        case frames::Clock:
            return 13;
        case WeeklyHours:
            return 113;
        case SpecialDays:
            return 73;
        case BrightnessNormal:
            return 3;
        case BrightnessOnDuty:
            return 1;
        default:
            break;
    }
    // Codes from 0xA0 up that the switch does not list have no known length; lower ones are item
    // records.
    if (!isItemNumber(code))
        return -1;
    // Item record: 28 header bytes, the data, its sum, FF 27.
    if (afterCode.size() < 28) {
        *complete = false;
        // This 0 is no length: the caller has to look at complete first.
        return 0;
    }
    // These three kinds carry a picture frame whose size depends on the cross's model, the others
    // a single data byte. For those the length is 28 + 1 + 3 = 32.
    const int kind = uint8_t(afterCode[26]);
    const int m = (kind == 0xF5 || kind == 0xF6 || kind == 0xF7) ? frameBytesFor(serial) : 1;
    return 28 + m + 3;
}

bool isPrefixOf(const QByteArray& part, const QByteArray& whole) {
    return whole.startsWith(part);
}

}  // namespace

bool FrameParser::takeCommandBody(std::vector<ReceivedFrame>& out) {
    // buffer_: FF 00, serial (10), code, parameters
    if (buffer_.size() < 13)
        return false;
    const int code = uint8_t(buffer_[12]);
    bool complete = true;
    const int length = parameterLength(code, buffer_.mid(13), buffer_.mid(2, 10), &complete);
    if (!complete)
        return false;
    // True although nothing was put out: dropping FF 00 is progress, and feed goes on searching
    // the bytes behind it.
    if (length < 0) {
        // Unknown command: its length cannot be known; look for the next frame.
        buffer_.remove(0, 2);
        mode_ = Mode::Idle;
        return true;
    }
    if (buffer_.size() < 13 + length)
        return false;
    out.push_back({ReceivedFrame::CommandBody, buffer_.left(13 + length)});
    buffer_.remove(0, 13 + length);
    return true;
}

bool FrameParser::takeBlockFrame(std::vector<ReceivedFrame>& out) {
    // The search starts at 1 because byte 0 is the opening flag. The closing flag is consumed too,
    // so the next frame needs an opening flag of its own.
    const qsizetype close = buffer_.indexOf(char(kFlag), 1);
    if (close < 0)
        return false;
    const QByteArray stuffed = buffer_.mid(1, close - 1);
    buffer_.remove(0, close + 1);
    QByteArray body;
    // 14 bytes are the least: 01, ten of serial, the code and two of CRC. Anything malformed is
    // dropped without a frame, so it gets no answer.
    if (stuffed.isEmpty() || !wire_check::unstuff(stuffed, &body) || body.size() < 14 ||
        body[0] != char(0x01))
        return true;
    const QByteArray payload = body.left(body.size() - 2);
    // The CRC is sent high byte first and covers the unstuffed bytes from the 01 on: 12 34 at the
    // end reads as 0x1234.
    const quint16 crc = quint16((uint8_t(body[body.size() - 2]) << 8) | uint8_t(body[body.size() - 1]));
    out.push_back(
        {wire_check::crc(payload) == crc ? ReceivedFrame::BlockFrame : ReceivedFrame::BadBlockCrc, payload});
    return true;
}

std::vector<ReceivedFrame> FrameParser::feed(const QByteArray& bytes) {
    buffer_ += bytes;
    std::vector<ReceivedFrame> out;
    while (!buffer_.isEmpty()) {
        if (mode_ == Mode::Command) {
            if (buffer_.size() < 2)
                break;
            if (buffer_.startsWith(kEnd)) {
                buffer_.remove(0, 2);  // end of a body; a sequence may send the next one
                continue;
            }
            // The mode stays Command after a body, so the next body of a sequence needs no new
            // opener.
            if (buffer_.startsWith(kBodyStart)) {
                if (!takeCommandBody(out))
                    break;
                continue;
            }
            if (buffer_.startsWith(kOpener)) {
                buffer_.remove(0, 3);
                continue;
            }
            if (isPrefixOf(buffer_, kOpener))
                break;
            // Nothing is removed here: the same bytes are looked at again as a block frame, a raw
            // text or noise.
            mode_ = Mode::Idle;
            continue;
        }
        if (buffer_.startsWith(kOpener)) {
            buffer_.remove(0, 3);
            mode_ = Mode::Command;
            continue;
        }
        if (buffer_.startsWith(kStartDisplay)) {
            buffer_.remove(0, kStartDisplay.size());
            out.push_back({ReceivedFrame::StartDisplay, {}});
            continue;
        }
        if (buffer_.startsWith(kTransmitter)) {
            buffer_.remove(0, kTransmitter.size());
            out.push_back({ReceivedFrame::Transmitter, {}});
            continue;
        }
        if (uint8_t(buffer_[0]) == kFlag) {
            if (!takeBlockFrame(out))
                break;
            continue;
        }
        // The buffer may end inside a marker, such as "Start" of "Startdisplay"; dropping its
        // first byte now would lose that frame.
        if (isPrefixOf(buffer_, kOpener) || isPrefixOf(buffer_, kStartDisplay) ||
            isPrefixOf(buffer_, kTransmitter))
            break;
        buffer_.remove(0, 1);  // noise between frames
    }
    // Checked after the loop, so only the unfinished rest counts, for example a block frame whose
    // closing flag never comes.
    if (buffer_.size() > kMaxBuffer)
        buffer_.clear();
    return out;
}

void FrameParser::reset() {
    buffer_.clear();
    // Left in Command, the parser would take a body after reopening without its opener.
    mode_ = Mode::Idle;
}

}  // namespace lc
