// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/zip_api.h"

#include <type_traits>

#ifdef LC_ZIP_SONAME
#include <dlfcn.h>
#endif

namespace lc {

namespace {

// Hands out one table of libzip function pointers, filled once per process and then shared by
// every caller. With LC_ZIP_SONAME defined, the library is opened by name and each function looked
// up; otherwise the table points at the linked functions. zipApi() runs load() on its first call
// and keeps the result, failure included, so a failed load is not tried again. The two deleters
// reach libzip through the same table.
struct Loaded {
    ZipApi api{};
    QString error;
    bool ok = false;
};

#ifdef LC_ZIP_SONAME

Loaded load() {
    Loaded l;
    // Kept for the life of the process, like a linked library.
    void* library = ::dlopen(LC_ZIP_SONAME, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        // dlerror() tells of the latest failure, so it is read before any other dl call.
        l.error = QStringLiteral("the ZIP library %1 cannot be loaded: %2")
                      .arg(QLatin1String(LC_ZIP_SONAME), QString::fromLocal8Bit(::dlerror()));
        return l;
    }
    bool all = true;
    // The cast takes the field's own type, so each name must belong to the field it is bound to.
    // Only the first miss is reported: with zip_fread and zip_file_add both absent, the error
    // names zip_fread.
    auto bind = [&](auto& function, const char* name) {
        function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(::dlsym(library, name));
        if (!function && all) {
            all = false;
            l.error = QStringLiteral("the ZIP library %1 lacks %2")
                          .arg(QLatin1String(LC_ZIP_SONAME), QLatin1String(name));
        }
    };
    ZipApi& a = l.api;
    bind(a.open, "zip_open");
    bind(a.close, "zip_close");
    bind(a.discard, "zip_discard");
    bind(a.strerror, "zip_strerror");
    bind(a.error_init_with_code, "zip_error_init_with_code");
    bind(a.error_strerror, "zip_error_strerror");
    bind(a.error_fini, "zip_error_fini");
    bind(a.get_num_entries, "zip_get_num_entries");
    bind(a.stat_init, "zip_stat_init");
    bind(a.stat_index, "zip_stat_index");
    bind(a.file_get_external_attributes, "zip_file_get_external_attributes");
    bind(a.file_set_external_attributes, "zip_file_set_external_attributes");
    bind(a.fopen_index, "zip_fopen_index");
    bind(a.fread, "zip_fread");
    bind(a.fclose, "zip_fclose");
    bind(a.file_strerror, "zip_file_strerror");
    bind(a.source_buffer, "zip_source_buffer");
    bind(a.source_free, "zip_source_free");
    bind(a.file_add, "zip_file_add");
    l.ok = all;
    return l;
}

#else

Loaded load() {
    Loaded l;
    // Filled by position, so the order must stay that of the fields in ZipApi.
    l.api = {&::zip_open,
             &::zip_close,
             &::zip_discard,
             &::zip_strerror,
             &::zip_error_init_with_code,
             &::zip_error_strerror,
             &::zip_error_fini,
             &::zip_get_num_entries,
             &::zip_stat_init,
             &::zip_stat_index,
             &::zip_file_get_external_attributes,
             &::zip_file_set_external_attributes,
             &::zip_fopen_index,
             &::zip_fread,
             &::zip_fclose,
             &::zip_file_strerror,
             &::zip_source_buffer,
             &::zip_source_free,
             &::zip_file_add};
    l.ok = true;
    return l;
}

#endif

}  // namespace

const ZipApi* zipApi(QString* error) {
    static const Loaded loaded = load();  // once, whichever thread asks first
    if (!loaded.ok && error)
        *error = loaded.error;
    // A table with even one null entry is withheld, so callers need not test single functions.
    return loaded.ok ? &loaded.api : nullptr;
}

// An archive opened through zipApi() means the table was loaded, so the pointer is not tested
// here.
void ZipDiscarder::operator()(zip_t* archive) const {
    zipApi()->discard(archive);
}

void ZipFileCloser::operator()(zip_file_t* file) const {
    zipApi()->fclose(file);
}

}  // namespace lc
