/*
 * Gives each update test an empty temporary folder, files of a chosen size in it, and an update
 * choice that names one. message turns prepareUpdate's result into one word and the refused file's
 * name, so tests compare plain strings.
 */
#pragma once
// Update files in a folder of their own, and the choice that names one.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>

#include "update/UpdateStart.h"

namespace dztest {

namespace fs = std::filesystem;

class UpdateStart : public testing::Test {
protected:
    void SetUp() override
    {
        // A random number in the name keeps runs that share the temp folder out of each other's
        // directories.
        m_dir = fs::temp_directory_path() / ("dz-update-start-" + std::to_string(std::random_device()()));
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    fs::path file(const fs::path& name, std::size_t size)
    {
        const fs::path p = m_dir / name;
        // The file holds size bytes of 'x', so a size of zero gives an empty file.
        std::ofstream(p, std::ios::binary) << std::string(size, 'x');
        return p;
    }

    dz::UpdateChoice choice(const fs::path& path, bool pocket, bool lan)
    {
        dz::UpdateChoice c;
        // A file chosen and a link up are set on every choice, so only the path and the two boxes
        // vary between tests.
        c.fileChosen = true;
        c.firmwarePath = path;
        c.linkUp = true;
        c.pocketChecked = pocket;
        c.lanChecked = lan;
        return c;
    }

    // What a check found, in a word, and the file it names.
    static std::string message(const std::variant<dz::PreparedUpdate, dz::UpdateRefusal>& r)
    {
        const auto* refusal = std::get_if<dz::UpdateRefusal>(&r);
        if (refusal == nullptr) {
            return "<accepted>";
        }
        using Kind = dz::UpdateRefusal::Kind;
        static const std::map<Kind, std::string> kWords = {{Kind::NoFileOrLink, "no file or link"},
                                                           {Kind::Folder, "folder"},
                                                           {Kind::Unreadable, "unreadable"},
                                                           {Kind::Empty, "empty"},
                                                           {Kind::TooLarge, "too large"},
                                                           {Kind::NotKpf, "not .KPF"},
                                                           {Kind::NotBin, "not .BIN"},
                                                           {Kind::NoTarget, "no target"}};
        // at throws for a kind missing from the map; Unreadable with file pipe.KPF gives
        // "unreadable: pipe.KPF", and an empty file name gives the word alone.
        return kWords.at(refusal->kind) + (refusal->file.empty() ? "" : ": " + refusal->file);
    }

    fs::path m_dir;
};

}  // namespace dztest
