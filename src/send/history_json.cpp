#include "send/history_json.h"

#include "device/outcome.h"

#include <vector>

namespace lc {

namespace {

// Indented JSON as Qt's writer lays it out. Object keys are given in the
// order Qt keeps them (sorted), which is the caller's part.
class IndentedJson {
public:
    IndentedJson(QByteArray& out, int depth) : out_(out), base_(depth) {}

    void beginObject() { open('{'); }
    void endObject() { close('}'); }
    void beginArray() { open('['); }
    void endArray() { close(']'); }
    void key(const char* name) {
        element();
        out_ += '"';
        out_ += name;
        out_ += "\": ";
        afterKey_ = true;
    }
    void value(qint64 n) {
        element();
        out_ += QByteArray::number(n);
    }
    void value(const QString& text) {
        element();
        appendString(text);
    }
    void value(const char* text) { value(QString::fromLatin1(text)); }

private:
    void open(char c) {
        element();
        out_ += c;
        out_ += '\n';
        filled_.push_back(false);
    }
    void close(char c) {
        const bool filled = filled_.back();
        filled_.pop_back();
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
        if (filled_.empty())
            return;  // the outermost value
        if (filled_.back())
            out_ += ",\n";
        filled_.back() = true;
        indent();
    }
    void indent() { out_.append(4 * (base_ + int(filled_.size())), ' '); }
    // Quotes, backslashes and control characters escaped; the rest as UTF-8,
    // appended a run at a time.
    void appendString(const QString& text) {
        static const char hex[] = "0123456789abcdef";
        const QByteArray utf8 = text.toUtf8();
        const char* run = utf8.constData();
        const char* const end = run + utf8.size();
        out_ += '"';
        for (const char* p = run; p != end; ++p) {
            const auto u = uchar(*p);
            if (u >= 0x20 && u != '"' && u != '\\')
                continue;
            out_.append(run, p - run);
            run = p + 1;
            switch (u) {
            case '"': out_ += "\\\""; break;
            case '\\': out_ += "\\\\"; break;
            case '\b': out_ += "\\b"; break;
            case '\f': out_ += "\\f"; break;
            case '\n': out_ += "\\n"; break;
            case '\r': out_ += "\\r"; break;
            case '\t': out_ += "\\t"; break;
            default: {
                const char escaped[] = {'\\', 'u', '0', '0', hex[u >> 4], hex[u & 0xF]};
                out_.append(escaped, sizeof escaped);
            }
            }
        }
        out_.append(run, end - run);
        out_ += '"';
    }

    QByteArray& out_;
    int base_;
    std::vector<bool> filled_;
    bool afterKey_ = false;
};

}  // namespace

void appendHistoryRecordJson(QByteArray& out, const HistoryEntry& entry, int depth) {
    const HistoryStore::Row& r = entry.row;
    IndentedJson j(out, depth);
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
    // was not; "unknown" when no outcome was recorded.
    j.key("outcome");
    j.beginObject();
    const Outcome& outcome = entry.outcome;
    if (outcome.steps.empty()) {
        j.key("result");
        j.value("unknown");
    } else {
        j.key("crosses");
        j.beginArray();
        for (const QString& serial : outcome.crosses()) {
            j.beginObject();
            if (const StepOutcome* failed = outcome.firstFailure(serial)) {
                j.key("result");
                j.value("failed");
                j.key("serial");
                j.value(serial);
                j.key("step");
                j.value(stepCode(failed->kind));
                j.key("words");
                j.value(stepWords(failed->kind, failed->item) + QStringLiteral(": ") + resultWords(*failed));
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
        j.value(outcome.allAccepted() ? "accepted" : "failed");
    }
    j.endObject();
    j.endObject();
}

}  // namespace lc
