#include "app/commandlinepath.h"

#include <string>

#include <windows.h>

// The standard library would read the bytes as Latin-1, so that "€" and "„" of Windows-1252
// became control characters; the code page is the one the arguments were written in.
std::filesystem::path commandLinePath(std::string_view argument) {
    if (argument.empty())
        return {};
    const int length =
        MultiByteToWideChar(CP_ACP, 0, argument.data(), int(argument.size()), nullptr, 0);
    std::wstring name(std::size_t(length), L'\0');
    MultiByteToWideChar(CP_ACP, 0, argument.data(), int(argument.size()), name.data(), length);
    return name;
}
