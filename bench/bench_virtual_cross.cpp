// SPDX-License-Identifier: GPL-3.0-or-later
// A send on the port `virtual` as ledcrossctl makes it: the crosses' record
// read, a program of seven pictures and three other items sent to one
// cross, the record kept. With 61 crosses already held in the record (a
// chain's computer, the demo home after a while) against a fresh home: the
// record must cost the send no more for the crosses it did not reach.

#include "device/clock.h"
#include "device/frames.h"
#include "device/protocol.h"
#include "sim/virtual_cross_store.h"
#include "sim/virtual_transport.h"

#include <benchmark/benchmark.h>
#include <QDir>
#include <QTemporaryDir>

namespace {

QByteArray itemRecord(const QByteArray& serial, int number, uint8_t kind, uint8_t header,
                      const QByteArray& data) {
    QByteArray p = QByteArray(15, '\0') + char(1) + QByteArray(4, '\0');
    p += QByteArray::fromHex("00FFFF030501");  // time flag, effects, speed, pause, showlab
    p += char(kind);
    p += char(header);
    p += data;
    p += char(lc::frames::DataSum(data));
    p += lc::frames::kItemEnd;
    return lc::frames::commandBody(serial, uint8_t(number), p);
}

// Ten items, seven of them pictures of one frame that differ by `variant`.
bool sendProgram(lc::Protocol& link, const QByteArray& serial, int variant) {
    if (!link.openSequence(serial))
        return false;
    bool ok = true;
    for (int n = 1; n <= 10; ++n) {
        if (n % 3 == 0) {
            const QByteArray data(1, char(0xF2));
            ok = link.attemptInSequence(itemRecord(serial, n, 0xF2, 0, data), 0xF2) && ok;
            continue;
        }
        QByteArray frame(96, '\0');
        for (int i = 0; i < frame.size(); i += 7)
            frame[i] = char((n * 37 + i + variant) & 0xFF);
        ok = link.attemptInSequence(itemRecord(serial, n, 0xF5, 0x10, frame), lc::frames::DataSum(frame)) &&
             ok;
    }
    link.endSequence();
    return ok;
}

QList<QByteArray> heldSerials(int count) {
    QList<QByteArray> out;
    for (int i = 0; i < count; ++i)
        out << QStringLiteral("LD010-%1").arg(1000 + i, 4, 10, QLatin1Char('0')).toLatin1();
    return out;
}

// The send to one cross with `held` other crosses in the record.
void BM_SendOnPortVirtual(benchmark::State& state) {
    const int held = int(state.range(0));
    QTemporaryDir home;
    const QString folder = home.filePath("virtual-cross");
    const QByteArray target = "LD010-0006";
    {
        lc::VirtualClock clock;
        auto cross = std::make_shared<lc::VirtualCross>(heldSerials(held));
        lc::VirtualCrossTransport port(cross, clock);
        lc::Protocol link(port, clock);
        for (const QByteArray& serial : heldSerials(held))
            if (!sendProgram(link, serial, 0))
                state.SkipWithError("a held cross did not take its program");
        if (!lc::keepVirtualCross(*cross, folder))
            state.SkipWithError("the record was not written");
    }
    int variant = 0;
    for (auto _ : state) {
        lc::VirtualClock clock;
        auto cross = std::make_shared<lc::VirtualCross>(QList<QByteArray>{target});
        if (!lc::loadVirtualCross(*cross, folder))
            state.SkipWithError("the record was not read");
        lc::VirtualCrossTransport port(cross, clock);
        lc::Protocol link(port, clock);
        // Every other send changes the pictures, as a new program does.
        if (!sendProgram(link, target, (variant++ / 2) % 2) || !lc::keepVirtualCross(*cross, folder))
            state.SkipWithError("the send was not kept");
    }
    state.counters["files"] = double(QDir(folder).entryList(QDir::Files).size());
}
BENCHMARK(BM_SendOnPortVirtual)->Arg(0)->Arg(61)->Unit(benchmark::kMillisecond);

}  // namespace
