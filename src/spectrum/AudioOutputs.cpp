/*
 * Cuts a product name to 31 UTF-8 characters by counting only the bytes that begin a character, so
 * the cut never falls inside a multibyte sequence.
 */
#include "spectrum/AudioOutputs.h"

namespace dz {

namespace {

constexpr std::size_t kProductNameMax = 31;

}  // namespace

std::string listedProductName(const std::string& name)
{
    std::size_t characters = 0;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto byte = static_cast<unsigned char>(name[i]);
        // Continuation bytes (10xxxxxx) are not counted. At the lead byte of the 32nd character
        // the name is cut just before it, so a 40-letter ASCII name keeps 31 bytes.
        if ((byte & 0xC0) != 0x80 && characters++ == kProductNameMax) {
            return name.substr(0, i);
        }
    }
    return name;
}

}  // namespace dz
