// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtest/gtest.h>
#include <zip.h>
#include <QByteArray>
#include <QFile>
#include <QString>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

namespace lc::test {

// Archive entries: name, content.
using Entries = std::vector<std::pair<QByteArray, QByteArray>>;

// Writes a ZIP archive of the given entries (name, content); a content
// "->target" makes the entry a symbolic link.
inline void writeZip(const QString& path, const Entries& entries) {
    int e = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &e);
    ASSERT_NE(z, nullptr);
    for (const auto& [name, content] : entries) {
        void* copy = malloc(size_t(content.size() > 0 ? content.size() : 1));
        memcpy(copy, content.constData(), size_t(content.size()));
        zip_source_t* src = zip_source_buffer(z, copy, zip_uint64_t(content.size()), 1);
        const zip_int64_t i = zip_file_add(z, name.constData(), src, ZIP_FL_OVERWRITE);
        ASSERT_GE(i, 0) << name.constData();
        if (content.startsWith("->"))
            zip_file_set_external_attributes(z, zip_uint64_t(i), 0, ZIP_OPSYS_UNIX, (0120777u) << 16);
    }
    ASSERT_EQ(zip_close(z), 0);
}

}  // namespace lc::test
