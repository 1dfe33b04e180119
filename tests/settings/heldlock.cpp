#include "tests/settings/heldlock.h"

#include <chrono>
#include <functional>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tests/settings/filebytes.h"

HeldLock::HeldLock() : m_settings(m_settingsFolder.path(), m_fallback.path()) {
    SettingsFile earlier(settingsFolder(), {});
    EXPECT_EQ(earlier.storeCardDataPath(u"C:\\alt.txt"), WriteResult::Done);
    EXPECT_EQ(earlier.storeSpacesOption(true), WriteResult::Done);
    m_before = readBytes(file());
}

void HeldLock::expectAccessesGiveUp() {
    const std::vector<std::pair<const char*, std::function<bool()>>> accesses = {
        {"start-up read", [&] { return m_settings.startupRead().has_value(); }},
        {"option toggle", [&] { return m_settings.storeSpacesOption(false) == WriteResult::Done; }},
        {"picture read", [&] { return m_settings.readLastPicture().has_value(); }},
    };
    for (const auto& [name, access] : accesses) {
        const bool first = name == accesses.front().first;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(access()) << name;
        const auto waited = std::chrono::steady_clock::now() - start;
        EXPECT_TRUE(m_settings.busy()) << name;
        if (first) {
            EXPECT_GE(waited, lockWait) << name;
        }
        EXPECT_LT(waited, first ? 2 * lockWait : lockWait) << name;
        EXPECT_EQ(readBytes(file()), m_before) << name;
        EXPECT_TRUE(std::filesystem::is_empty(m_fallback.path())) << name;
    }
}

void HeldLock::expectItsStoreLanded() {
    const std::string stored = m_before.substr(0, 128) + fromHex("06 00") + "17.jpg" +
                               std::string(120, '\0') + m_before.substr(256);
    EXPECT_EQ(readBytes(file()), stored);
    EXPECT_EQ(folderListing(settingsFolder()), "Zendolaris.cfg ");

    EXPECT_EQ(m_settings.storeSpacesOption(false), WriteResult::Done);
    EXPECT_FALSE(m_settings.busy());
    EXPECT_EQ(readBytes(file()), stored.substr(0, 256) + fromHex("00 00"));
    EXPECT_TRUE(std::filesystem::is_empty(m_fallback.path()));
}
