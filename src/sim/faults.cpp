// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/faults.h"

#include "device/frames.h"

#include <QStringList>

namespace lc {

// Turns fault text into a list and bends the answers of a simulated cross by it. parseFaults fills
// the list, set hands it to the injector, and answer then passes a normal answer through the
// matching faults in list order. Between calls the injector keeps the list and a count of arrivals
// per body. A bad item stops the parsing with false and leaves the items before it in the list;
// error may be null, faults may not.
bool parseFaults(const QString& text, std::vector<Fault>* faults, QString* error) {
    faults->clear();
    for (const QString& raw : text.split(u',', Qt::SkipEmptyParts)) {
        const QString item = raw.trimmed();
        const QString head = item.section(u'@', 0, 0);
        const QString targets = item.section(u'@', 1);
        Fault f;
        const QString kind = head.section(u':', 0, 0);
        bool ok = true;
        // Without a colon the param is 0, so a bare "attempt" is never silent and a bare "late"
        // adds no delay. Text that is no number makes the item bad.
        f.param = head.contains(u':') ? head.section(u':', 1).toInt(&ok) : 0;
        if (kind == QLatin1String("never"))
            f.kind = Fault::Never;
        else if (kind == QLatin1String("wrong"))
            f.kind = Fault::Wrong;
        else if (kind == QLatin1String("attempt"))
            f.kind = Fault::OnAttempt;
        else if (kind == QLatin1String("late"))
            f.kind = Fault::Late;
        else if (kind == QLatin1String("noise"))
            f.kind = Fault::Noise;
        else if (kind == QLatin1String("twelve"))
            f.kind = Fault::TwelveBytes;
        else
            ok = false;
        // code= and item= fill the same field, one read as hex, the other as decimal: "code=10"
        // matches 16, "item=10" matches 10. The later one counts.
        for (const QString& t : targets.split(u'+', Qt::SkipEmptyParts)) {
            const QString key = t.section(u'=', 0, 0);
            const QString value = t.section(u'=', 1);
            bool numOk = true;
            if (key == QLatin1String("serial"))
                f.serial = value.toLatin1();
            else if (key == QLatin1String("code"))
                f.code = value.toInt(&numOk, 16);
            else if (key == QLatin1String("item"))
                f.code = value.toInt(&numOk);
            else if (key == QLatin1String("body"))
                f.body = value.toInt(&numOk);
            else if (key == QLatin1String("block"))
                f.block = value.toInt(&numOk);
            else
                numOk = false;
            ok = ok && numOk;
        }
        if (!ok) {
            if (error)
                *error = QStringLiteral("bad fault \"%1\"").arg(item);
            return false;
        }
        faults->push_back(f);
    }
    return true;
}

void FaultInjector::set(std::vector<Fault> faults) {
    faults_ = std::move(faults);
    // Old counts would make a new "attempt" fault answer too early for a body seen before.
    attempts_.clear();
}

std::vector<SimReply> FaultInjector::answer(const Exchange& x, const QByteArray& normal) {
    SimReply reply{0, normal};
    for (const Fault& f : faults_) {
        // All targets given must match; an empty or -1 one is not tested. A block target never
        // matches a command, whose blockNumber is -1.
        if ((!f.serial.isEmpty() && f.serial != x.serial) || (f.code >= 0 && f.code != x.code) ||
            (f.body >= 0 && f.body != x.bodyNumber) || (f.block >= 0 && f.block != x.blockNumber))
            continue;
        switch (f.kind) {
            case Fault::Never:
                return {};
            case Fault::Wrong:
                if (x.block)
                    reply.bytes[frames::kBlockStatusByte] =
                        char(x.code == frames::VersionQuery ? 0xFF : 0x01);
                else
                    reply.bytes[0] = char(uint8_t(reply.bytes[0]) ^ 0xFF);
                break;
            case Fault::OnAttempt:
                // With param 3, arrivals 1 and 2 get silence and the third is answered. Returning
                // here also skips the faults later in the list.
                if (++attempts_[x.body] < f.param)
                    return {};
                break;
            case Fault::Late:
                reply.delayMs = f.param;
                break;
            case Fault::Noise:
                // A whole frame of noise before a block answer; a stray byte before a one-byte one.
                reply.bytes.prepend(x.block ? QByteArray(reply.bytes.size(), char(0x55))
                                            : QByteArray(1, char(normal[0] ^ 0x5A)));
                break;
            case Fault::TwelveBytes:
                reply.bytes += QByteArray(11, char(0x00));
                break;
        }
    }
    return {reply};
}

}  // namespace lc
