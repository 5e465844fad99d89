#pragma once
// Everything that is checked before a software transfer starts: a file and the
// link are there, the file can be read, its extension fits the chosen target.
// Nothing is sent when a check fails; the message says why.

#include <cstdint>
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include "update/UpdateEncoder.h"

namespace dz {

struct UpdateChoice {
    bool fileChosen = false;  // the file list holds the chosen file's name
    // The file to send; its name and extension too. Made from the name as the user chose it
    // (UTF-16 from Qt), so that any name opens, whatever the system's code page.
    std::filesystem::path firmwarePath;
    bool linkUp = false;
    bool pocketChecked = false;
    bool lanChecked = false;
};

struct PreparedUpdate {
    UpdateTarget target;
    std::vector<uint8_t> file;
    NameField name;
};

// The loaded file and its target, or the message to show.
std::variant<PreparedUpdate, std::string> prepareUpdate(const UpdateChoice& choice);

}  // namespace dz
