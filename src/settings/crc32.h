// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <cstdint>

namespace lc {

// CRC-32 as ZIP and PNG keep it: reflected, polynomial 0xEDB88320, starting
// from and finished with all bits set. `crc` continues an earlier result,
// so crc32(b, crc32(a)) == crc32(a + b).
uint32_t crc32(QByteArrayView data, uint32_t crc = 0);

}  // namespace lc
