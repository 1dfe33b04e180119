#include "tests/settings/tempfolder.h"

#include <stdexcept>
#include <string>
#include <system_error>

#include <stdlib.h>

TempFolder::TempFolder() {
    std::string name = (std::filesystem::temp_directory_path() / "settings-test-XXXXXX").string();
    if (!::mkdtemp(name.data()))
        throw std::runtime_error("cannot make a temporary folder");
    m_path = name;
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}
