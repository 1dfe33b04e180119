#pragma once

#include <filesystem>
#include <map>
#include <string>

#include "settings/filecalls.h"

// What one copy of storeMany found, as its exit code.
enum StoreOutcome { Kept, StoreFailed, ReadFailed, OwnStoreLost, OtherWentBack };

inline constexpr int storesEach = 1000;

// One copy of the program, with its calls going through calls: stores 1, 2, ... into its record
// (1 with cardData, else 2) and reads both records after each store; its own must hold what it
// stored, and the other copy's must never go backwards.
StoreOutcome storeMany(const std::filesystem::path& folder, bool cardData, FileCalls& calls);

// The outcome in words, "kept" for Kept; "no such outcome" for a code that is none.
std::string outcomeText(int outcome);

// The text that storeMany stores as n.
std::u16string numbered(int n);
