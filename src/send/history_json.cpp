// SPDX-License-Identifier: GPL-3.0-or-later
#include "send/history_json.h"

#include "device/outcome.h"

#include <array>
#include <charconv>
#include <string>

namespace lc {

namespace {

// Indented JSON as Qt's writer lays it out. Object keys are given in the
// order Qt keeps them (sorted), which is the caller's part. Written into a
// std::string, whose small appends cost next to nothing.
class IndentedJson {
public:
    IndentedJson(std::string& out, int depth) : out_(out), base_(depth) {}

    void beginObject() { open('{'); }
    void endObject() { close('}'); }
    void beginArray() { open('['); }
    void endArray() { close(']'); }
    template <std::size_t N>
    void key(const char (&name)[N]) {
        element();
        out_ += '"';
        out_.append(name, N - 1);
        out_.append("\": ", 3);
        afterKey_ = true;
    }
    void value(qint64 n) {
        element();
        char digits[24];
        out_.append(digits, std::to_chars(digits, digits + sizeof digits, n).ptr);
    }
    void value(const QString& text) {
        element();
        if (!appendPlain(text))
            appendString(text.toUtf8());
    }
    void value(const char* text) {
        element();
        appendString(QByteArrayView(text));
    }

private:
    void open(char c) {
        element();
        out_ += c;
        out_ += '\n';
        Q_ASSERT(depth_ < int(filled_.size()));
        filled_[std::size_t(depth_++)] = false;
    }
    void close(char c) {
        const bool filled = filled_[std::size_t(--depth_)];
        if (filled)
            out_ += '\n';
        indent();
        out_ += c;
    }
    // Before an array's value or an object's key; a key's value follows it.
    void element() {
        if (afterKey_) {
            afterKey_ = false;
            return;
        }
        if (depth_ == 0)
            return;  // the outermost value
        bool& filled = filled_[std::size_t(depth_ - 1)];
        if (filled)
            out_ += ",\n";
        filled = true;
        indent();
    }
    void indent() {
        static const std::string spaces(256, ' ');
        out_.append(spaces, 0, std::size_t(4 * (base_ + depth_)));
    }
    // Most texts (serials, dates, codes) are printable ASCII with nothing to
    // escape: copied straight in. False, with nothing written, for any other.
    bool appendPlain(const QString& text) {
        const std::size_t at = out_.size();
        out_.resize(at + std::size_t(text.size()) + 2);
        char* to = out_.data() + at;
        *to++ = '"';
        for (const QChar c : text) {
            const char16_t u = c.unicode();
            if (u < 0x20 || u >= 0x7F || u == '"' || u == '\\') {
                out_.resize(at);
                return false;
            }
            *to++ = char(u);
        }
        *to = '"';
        return true;
    }
    // Quotes, backslashes and control characters escaped; the rest as UTF-8,
    // appended a run at a time.
    void appendString(QByteArrayView utf8) {
        static const char hex[] = "0123456789abcdef";
        const char* run = utf8.data();
        const char* const end = run + utf8.size();
        out_ += '"';
        for (const char* p = run; p != end; ++p) {
            const auto u = uchar(*p);
            if (u >= 0x20 && u != '"' && u != '\\')
                continue;
            out_.append(run, std::size_t(p - run));
            run = p + 1;
            switch (u) {
                case '"':
                    out_ += "\\\"";
                    break;
                case '\\':
                    out_ += "\\\\";
                    break;
                case '\b':
                    out_ += "\\b";
                    break;
                case '\f':
                    out_ += "\\f";
                    break;
                case '\n':
                    out_ += "\\n";
                    break;
                case '\r':
                    out_ += "\\r";
                    break;
                case '\t':
                    out_ += "\\t";
                    break;
                default: {
                    const char escaped[] = {'\\', 'u', '0', '0', hex[u >> 4], hex[u & 0xF]};
                    out_.append(escaped, sizeof escaped);
                }
            }
        }
        out_.append(run, std::size_t(end - run));
        out_ += '"';
    }

    std::string& out_;
    int base_;
    std::array<bool, 8> filled_{};  // per open level: holds a value already
    int depth_ = 0;
    bool afterKey_ = false;
};

}  // namespace

void appendHistoryRecordJson(QByteArray& out, const HistoryEntry& entry, int depth) {
    const HistoryStore::Row& r = entry.row;
    thread_local std::string record;
    record.clear();
    IndentedJson j(record, depth);
    j.beginObject();
    j.key("Bianhao");
    j.value(r.Bianhao);
    j.key("Datatime");
    j.value(r.Datatime);
    j.key("ID");
    j.value(qint64(r.ID));
    j.key("Name");
    j.value(r.Name);
    j.key("Sn");
    j.beginArray();
    for (const QString& serial : entry.crosses)
        j.value(serial);
    j.endArray();
    // How the send ended: "accepted", or the first step of each cross that
    // was not ("stopped" when the operator stopped it there, "unfinished"
    // when the send was cut off before it ended, else "failed"); "unknown"
    // when no outcome was recorded.
    j.key("outcome");
    j.beginObject();
    const SendResult& outcome = entry.result;
    if (!outcome.known()) {
        j.key("result");
        j.value("unknown");
    } else {
        j.key("crosses");
        j.beginArray();
        for (const CrossResult& cross : outcome.crosses) {
            const QString& serial = cross.serial;
            j.beginObject();
            if (const std::optional<StepOutcome>& failed = cross.firstFailure) {
                j.key("result");
                j.value(failed->result == StepResult::Cancelled    ? "stopped"
                        : failed->result == StepResult::Unfinished ? "unfinished"
                                                                   : "failed");
                j.key("serial");
                j.value(serial);
                j.key("step");
                j.value(stepCode(failed->kind));
                j.key("words");
                j.value(stepResultText(*failed));
            } else {
                j.key("result");
                j.value("accepted");
                j.key("serial");
                j.value(serial);
            }
            j.endObject();
        }
        j.endArray();
        j.key("result");
        j.value(outcome.allAccepted() ? "accepted"
                : outcome.stopped()   ? "stopped"
                : outcome.cutOff()    ? "unfinished"
                                      : "failed");
    }
    j.endObject();
    j.endObject();
    out.append(record.data(), qsizetype(record.size()));
}

HistoryJsonResult writeHistoryJson(const HistoryStore& store, std::FILE* out) {
    constexpr qsizetype kChunk = 64 * 1024;
    bool written = true;
    const auto write = [&](QByteArray& chunk) {
        written =
            written && std::fwrite(chunk.constData(), 1, size_t(chunk.size()), out) == size_t(chunk.size());
        chunk.truncate(0);
    };
    QByteArray chunk = "[";
    bool first = true;
    const bool read = forEachHistoryEntry(store, [&](HistoryEntry e) {
        if (chunk.capacity() < kChunk + 16 * 1024)
            chunk.reserve(kChunk + 16 * 1024);
        chunk += first ? "\n    " : ",\n    ";
        first = false;
        appendHistoryRecordJson(chunk, e, 1);
        if (chunk.size() > kChunk)
            write(chunk);
    });
    if (read)
        chunk += "\n]\n";
    write(chunk);
    written = std::fflush(out) == 0 && written;
    if (!read)
        return HistoryJsonResult::ReadFailed;
    return written ? HistoryJsonResult::Written : HistoryJsonResult::WriteFailed;
}

}  // namespace lc
