// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <zip.h>
#include <QString>

namespace lc {

// The functions of libzip the program uses to read and make packages. Where
// the system loads libraries by name (Linux), libzip is loaded the first time
// one is needed: the window and ledcrossctl start without it and without
// the cryptography library it brings. Elsewhere it is linked as usual.
struct ZipApi {
    decltype(&::zip_open) open;
    decltype(&::zip_close) close;
    decltype(&::zip_discard) discard;
    decltype(&::zip_strerror) strerror;
    decltype(&::zip_error_init_with_code) error_init_with_code;
    decltype(&::zip_error_strerror) error_strerror;
    decltype(&::zip_error_fini) error_fini;
    decltype(&::zip_get_num_entries) get_num_entries;
    decltype(&::zip_stat_init) stat_init;
    decltype(&::zip_stat_index) stat_index;
    decltype(&::zip_file_get_external_attributes) file_get_external_attributes;
    decltype(&::zip_file_set_external_attributes) file_set_external_attributes;
    decltype(&::zip_fopen_index) fopen_index;
    decltype(&::zip_fread) fread;
    decltype(&::zip_fclose) fclose;
    decltype(&::zip_file_strerror) file_strerror;
    decltype(&::zip_source_buffer) source_buffer;
    decltype(&::zip_source_free) source_free;
    decltype(&::zip_file_add) file_add;
};

// libzip's functions, loaded on first use; null when the library cannot be
// loaded (*error then says why, for a message that ends "nothing was done").
const ZipApi* zipApi(QString* error = nullptr);

// Owners of an archive opened, or a file in it, through zipApi(): an archive
// not closed is discarded.
struct ZipDiscarder {
    void operator()(zip_t* archive) const;
};
struct ZipFileCloser {
    void operator()(zip_file_t* file) const;
};

}  // namespace lc
