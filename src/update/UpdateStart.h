#pragma once
// Everything that is checked before a software transfer starts: a file and the
// link are there, the file can be read, its extension fits the chosen target.
// Nothing is sent when a check fails; the refusal says why.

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

// Why a transfer does not start; UpdateWording.h says it for the window and the command line.
struct UpdateRefusal {
    enum class Kind {
        NoFileOrLink,  // no file chosen, the file is not there, or the link is down
        Folder,        // the name is a folder's
        Unreadable,    // `detail` says why
        Empty,
        TooLarge,  // beyond the 32 bits of size the start request carries
        NotKpf,    // a pocket software package needs .KPF or .kpf
        NotBin,    // a LAN driver image needs .BIN or .bin
        NoTarget,
    };
    Kind kind = Kind::NoFileOrLink;
    std::string file;    // the file's name, UTF-8, without its folder
    std::string detail;  // the system's words for an unreadable file
};

// The loaded file and its target, or why not.
std::variant<PreparedUpdate, UpdateRefusal> prepareUpdate(const UpdateChoice& choice);

}  // namespace dz
