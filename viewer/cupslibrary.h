#pragma once

#include <cups/cups.h>

// The libcups functions that printing calls, each named once here for both the member and its
// look-up, so that the two cannot drift apart. The names are resolved at run time, in the libcups
// the system has, while each member takes its type from the declaration in the CUPS headers at
// build time: a new function needs both, its line here and its declaration there.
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
