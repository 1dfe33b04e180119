#pragma once

#include <cups/cups.h>

// The libcups functions that printing calls, each named once here for both the member and its
// look-up, so that the two cannot drift apart. Each is looked up by name in the library the
// running system has, and called as the headers of the build declare it: a function added here
// must be declared in those headers too, and in the libcups of every system it runs on.
#define CUPS_LIBRARY_FUNCTIONS(F)                                                                  \
    F(cupsAddOption)                                                                               \
    F(cupsCopyDestInfo)                                                                            \
    F(cupsCreateDestJob)                                                                           \
    F(cupsEncryption)                                                                              \
    F(cupsFindDestDefault)                                                                         \
    F(cupsFinishDestDocument)                                                                      \
    F(cupsFreeDestInfo)                                                                            \
    F(cupsFreeDests)                                                                               \
    F(cupsFreeOptions)                                                                             \
    F(cupsGetFd)                                                                                   \
    F(cupsGetDestMediaByName)                                                                      \
    F(cupsGetNamedDest)                                                                            \
    F(cupsServer)                                                                                  \
    F(cupsStartDestDocument)                                                                       \
    F(cupsWriteRequestData)                                                                        \
    F(httpClose)                                                                                   \
    F(httpConnect2)                                                                                \
    F(httpGetFd)                                                                                   \
    F(httpSetTimeout)                                                                              \
    F(ippGetResolution)                                                                            \
    F(ippPort)

// libcups taken at the first print rather than linked: with the libraries it pulls in
// (Kerberos, GnuTLS, Avahi) linking it cost every start-up about 4.5 ms.
struct CupsLibrary {
#define CUPS_LIBRARY_MEMBER(name) decltype(&::name) name;
    CUPS_LIBRARY_FUNCTIONS(CUPS_LIBRARY_MEMBER)
#undef CUPS_LIBRARY_MEMBER
};

// libcups, loaded at the first call and kept for the rest of the run. Nothing when the library
// or one of its functions cannot be had.
const CupsLibrary* cupsLibrary();
