// The settings file on a file of any bytes: the three records read as the record layout says,
// then a write of each record, in an order the input gives, changes the bytes of that record
// only and reads back; the other records then read as their bytes say.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>

#include <fuzzer/FuzzedDataProvider.h>

#include "fuzz/models.h"
#include "fuzz/support.h"
#include "settings/settingsfile.h"

namespace {

constexpr std::size_t recordSize = 128;

std::size_t recordStart(int record) {
    return std::size_t(record - 1) * recordSize;
}

std::optional<std::uint16_t> wordAt(const std::string& bytes, std::size_t offset) {
    if (bytes.size() < offset + 2)
        return std::nullopt;
    return std::uint16_t(std::uint8_t(bytes[offset]) | std::uint8_t(bytes[offset + 1]) << 8);
}

// A length beyond the record or a text cut off by the file's end reads as the empty text, as a
// missing record does.
std::u16string stringRecord(const std::string& bytes, int record) {
    const std::size_t start = recordStart(record);
    const std::size_t length = wordAt(bytes, start).value_or(0);
    if (length > recordSize - 2 || bytes.size() < start + 2 + length)
        return {};
    return model::windows1252(std::string_view(bytes).substr(start + 2, length));
}

// Any value but 0 is on; a missing or cut-off record is off.
bool spacesRecord(const std::string& bytes) {
    return wordAt(bytes, recordStart(3)).value_or(0) != 0;
}

std::string fileBytes(const std::filesystem::path& file) {
    std::ostringstream bytes;
    bytes << std::ifstream(file, std::ios::binary).rdbuf();
    return bytes.str();
}

void requireRecordsRead(SettingsFile& settings, const std::string& bytes) {
    const auto startup = settings.startupRead();
    require(startup.has_value(), "the start-up read failed");
    require(startup->cardDataPath == stringRecord(bytes, 1), "record 1 read wrongly");
    require(startup->spacesOption == spacesRecord(bytes), "record 3 read wrongly");
    require(settings.readLastPicture() == stringRecord(bytes, 2), "record 2 read wrongly");
}

// The file after a write of data at the start of record: the bytes of the other records as they
// were, the skipped ones zero, data at the record's start; what follows data within the record,
// and whether the file grows to the record's end, is free.
void requireWritten(const std::string& before, const std::string& after, int record,
                    const std::string& data) {
    const std::size_t start = recordStart(record);
    const std::size_t end = start + recordSize;
    require(after.size() >= std::max(before.size(), start + data.size()) &&
                after.size() <= std::max(before.size(), end),
            "the file has a wrong length after a write");
    for (std::size_t k = 0; k < after.size(); ++k) {
        if (k >= start && k < start + data.size())
            require(after[k] == data[k - start], "the record's data is wrong");
        else if (k < start || k >= end)
            require(k < before.size() ? after[k] == before[k] : after[k] == '\0',
                    "a write changed a byte outside its record");
    }
}

std::u16string pathFrom(FuzzedDataProvider& input) {
    std::u16string path;
    for (auto n = input.ConsumeIntegralInRange(0, 130); n > 0; --n)
        path += input.ConsumeProbability<float>() < 0.02f
                    ? input.ConsumeIntegral<char16_t>()
                    : model::windows1252(std::string(1, input.ConsumeIntegral<char>()))[0];
    return path;
}

std::string littleEndian(std::uint16_t value) {
    return {char(value & 0xFF), char(value >> 8)};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    std::string bytes = input.ConsumeRandomLengthString();
    const auto file = scratchFolder() / settingsFileName;
    std::ofstream(file, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));

    SettingsFile settings(scratchFolder(), {});
    requireRecordsRead(settings, bytes);
    require(fileBytes(file) == bytes, "a read changed the file");

    int order[] = {1, 2, 3};
    std::rotate(std::begin(order), std::begin(order) + input.ConsumeIntegralInRange(0, 2),
                std::end(order));
    if (input.ConsumeBool())
        std::swap(order[1], order[2]);
    for (int record : order) {
        std::string written;
        if (record == 3) {
            const bool on = input.ConsumeBool();
            require(settings.storeSpacesOption(on) == WriteResult::Done, "storing record 3 failed");
            written = on ? "\xFF\xFF" : std::string(2, '\0');
        } else {
            const std::u16string path = pathFrom(input);
            const auto encoded = model::toWindows1252(path);
            const bool fits = encoded && encoded->size() <= recordSize - 2;
            const WriteResult result =
                record == 1 ? settings.storeCardDataPath(path) : settings.storeLastPicture(path);
            require(result == (fits ? WriteResult::Done : WriteResult::RecordLength),
                    "a string record's write gave the wrong result");
            if (fits)
                written = littleEndian(std::uint16_t(encoded->size())) + *encoded;
        }
        const std::string after = fileBytes(file);
        if (written.empty())
            require(after == bytes, "a refused write changed the file");
        else
            requireWritten(bytes, after, record, written);
        bytes = after;
        requireRecordsRead(settings, bytes);
    }
    return 0;
}
