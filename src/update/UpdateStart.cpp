#include "update/UpdateStart.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "link/AnsiText.h"

namespace dz {

namespace {

namespace fs = std::filesystem;

constexpr uint64_t kLargestFile = 0xFFFFFFFFull;  // the start request carries 32 bits of size

// UTF-8, whatever the system's narrow code page: the name goes into messages and, in the
// receiver's code page, into the name field.
std::string fileNameOf(const fs::path& path)
{
    const std::u8string name = path.filename().u8string();
    return std::string(name.begin(), name.end());
}

// "name.KPF" -> ".KPF"; no dot in the name -> "".
std::string extensionOf(const fs::path& path)
{
    const std::string name = fileNameOf(path);
    const auto dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot);
}

}  // namespace

std::variant<PreparedUpdate, UpdateRefusal> prepareUpdate(const UpdateChoice& choice)
{
    using Kind = UpdateRefusal::Kind;
    const std::string shown = fileNameOf(choice.firmwarePath);
    const auto refused = [&shown](Kind kind, std::string detail = {}) {
        return UpdateRefusal{kind, shown, std::move(detail)};
    };
    std::error_code error;
    if (!choice.fileChosen || !fs::exists(choice.firmwarePath, error) || !choice.linkUp) {
        return refused(Kind::NoFileOrLink);
    }
    if (fs::is_directory(choice.firmwarePath, error)) {
        return refused(Kind::Folder);
    }
    const uint64_t size = fs::file_size(choice.firmwarePath, error);
    if (error) {
        return refused(Kind::Unreadable, error.message());
    }
    if (size == 0) {
        return refused(Kind::Empty);
    }
    if (size > kLargestFile) {
        return refused(Kind::TooLarge);
    }
    const std::string extension = toAnsi(extensionOf(choice.firmwarePath));
    UpdateTarget target;
    if (choice.pocketChecked) {
        if (extension != ".KPF" && extension != ".kpf") {
            return refused(Kind::NotKpf);
        }
        target = UpdateTarget::Pocket;
    } else if (choice.lanChecked) {
        if (extension != ".BIN" && extension != ".bin") {
            return refused(Kind::NotBin);
        }
        target = UpdateTarget::Lan;
    } else {
        return refused(Kind::NoTarget);
    }
    // Read last: a file that fails a check above is never loaded.
    std::ifstream in(choice.firmwarePath, std::ios::binary);
    std::vector<uint8_t> file(static_cast<std::size_t>(size));
    if (!in || !in.read(reinterpret_cast<char*>(file.data()), static_cast<std::streamsize>(size))) {
        return refused(Kind::Unreadable, "it cannot be read");
    }
    return PreparedUpdate{target, std::move(file), makeNameField(toAnsi(shown))};
}

}  // namespace dz
