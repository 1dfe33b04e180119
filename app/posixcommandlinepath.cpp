#include "app/commandlinepath.h"

// A file name is bytes here, and so is the argument: taken as they are.
std::filesystem::path commandLinePath(std::string_view argument) {
    return std::filesystem::path(argument);
}
