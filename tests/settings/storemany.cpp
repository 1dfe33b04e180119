#include "tests/settings/storemany.h"

#include <string_view>

#include "settings/settingsfile.h"

namespace {

// 0 for a record never stored.
int numberIn(std::u16string_view text) {
    return text.empty() ? 0 : std::stoi(std::string(text.begin(), text.end()));
}

} // namespace

std::u16string numbered(int n) {
    const std::string digits = std::to_string(n);
    return std::u16string(digits.begin(), digits.end());
}

StoreOutcome storeMany(const std::filesystem::path& folder, bool cardData, FileCalls& calls) {
    SettingsFile settings(folder, {}, calls);
    int othersLast = 0;
    for (int i = 1; i <= storesEach; ++i) {
        const std::u16string text = numbered(i);
        const WriteResult stored =
            cardData ? settings.storeCardDataPath(text) : settings.storeLastPicture(text);
        if (stored != WriteResult::Done)
            return StoreFailed;
        const auto startup = settings.startupRead();
        const auto picture = settings.readLastPicture();
        if (!startup || !picture)
            return ReadFailed;
        const int own = numberIn(cardData ? startup->cardDataPath : *picture);
        const int other = numberIn(cardData ? *picture : startup->cardDataPath);
        if (own != i)
            return OwnStoreLost;
        if (other < othersLast)
            return OtherWentBack;
        othersLast = other;
    }
    return Kept;
}

std::string outcomeText(int outcome) {
    static const std::map<int, std::string> texts = {
        {Kept, "kept"},
        {StoreFailed, "a store failed"},
        {ReadFailed, "a read failed"},
        {OwnStoreLost, "its own store was lost"},
        {OtherWentBack, "the other copy's record went backwards"},
    };
    const auto text = texts.find(outcome);
    return text != texts.end() ? text->second : "no such outcome";
}
