// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A link to a folder, as anyone could leave one in a folder of ours.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#ifdef Q_OS_WIN
#include <windows.h>

#include <winioctl.h>
#include <cstring>
#endif

namespace lc::test {

#ifdef Q_OS_WIN
// A junction: the reparse point any Windows user may make, no privilege
// needed (QFile::link makes a shell shortcut, which nothing follows).
inline bool makeJunction(const QString& target, const QString& link) {
    const std::wstring native = QDir::toNativeSeparators(link).toStdWString();
    if (!::CreateDirectoryW(native.c_str(), nullptr))
        return false;
    const HANDLE h = ::CreateFileW(native.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                   FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    const std::wstring printed =
        QDir::toNativeSeparators(QFileInfo(target).absoluteFilePath()).toStdWString();
    const std::wstring substitute = L"\\??\\" + printed;
    // The mount point's reparse data: tag, length, then the two names.
    struct {
        DWORD tag;
        WORD length, reserved, substituteOffset, substituteLength, printOffset, printLength;
        wchar_t names[1024];
    } data{};
    const WORD sub = WORD(substitute.size() * sizeof(wchar_t)),
               print = WORD(printed.size() * sizeof(wchar_t));
    data.tag = IO_REPARSE_TAG_MOUNT_POINT;
    data.substituteLength = sub;
    data.printOffset = WORD(sub + sizeof(wchar_t));
    data.printLength = print;
    std::memcpy(data.names, substitute.c_str(), sub);
    std::memcpy(reinterpret_cast<char*>(data.names) + data.printOffset, printed.c_str(), print);
    data.length = WORD(8 + sub + sizeof(wchar_t) + print + sizeof(wchar_t));
    DWORD got = 0;
    const bool made =
        h != INVALID_HANDLE_VALUE &&
        ::DeviceIoControl(h, FSCTL_SET_REPARSE_POINT, &data, data.length + 8, nullptr, 0, &got, nullptr);
    if (h != INVALID_HANDLE_VALUE)
        ::CloseHandle(h);
    if (!made)
        ::RemoveDirectoryW(native.c_str());
    return made;
}

// Wine makes no junctions, but shows a link of the system it runs on as a
// reparse point to Windows programs: that link, made by the system's ln.
inline bool makeLinkUnderWine(const QString& target, const QString& link) {
    using UnixName = char*(__cdecl*)(const wchar_t*);
    const auto unixName = reinterpret_cast<UnixName>(reinterpret_cast<void*>(
        ::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    if (!unixName)
        return false;
    auto onHost = [&](const QString& path) {
        char* name =
            unixName(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()).toStdWString().c_str());
        const QString host = name ? QString::fromUtf8(name) : QString();
        ::HeapFree(::GetProcessHeap(), 0, name);
        return host;
    };
    // (Started by its own name: CreateProcess would look for ln.exe.)
    std::wstring line =
        (QStringLiteral("ln -s \"%1\" \"%2\"").arg(onHost(target), onHost(link))).toStdWString();
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION ln{};
    if (!::CreateProcessW(L"Z:\\bin\\ln", line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                          &ln))
        return false;
    ::CloseHandle(ln.hThread);
    ::CloseHandle(ln.hProcess);
    // Wine does not follow a program of its system to its end: the link is
    // looked for until it is there.
    for (int tries = 0; tries < 1000 && !QFileInfo(link).isDir(); ++tries)
        ::Sleep(10);
    return QFileInfo(link).isDir() &&
           (::GetFileAttributesW(QDir::toNativeSeparators(link).toStdWString().c_str()) &
            FILE_ATTRIBUTE_REPARSE_POINT);
}
#endif

// A link at `link` to the folder `target`: a symbolic link on Unix, a
// junction on Windows.
inline bool makeFolderLink(const QString& target, const QString& link) {
#ifdef Q_OS_WIN
    return makeJunction(target, link) || makeLinkUnderWine(target, link);
#else
    return QFile::link(target, link);
#endif
}

}  // namespace lc::test
