#pragma once
// Update files in a folder of their own, and the choice that names one.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "update/UpdateStart.h"

namespace dztest {

namespace fs = std::filesystem;

class UpdateStart : public testing::Test {
protected:
    void SetUp() override
    {
        m_dir = fs::temp_directory_path() / ("dz-update-start-" + std::to_string(std::random_device()()));
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    fs::path file(const fs::path& name, std::size_t size)
    {
        const fs::path p = m_dir / name;
        std::ofstream(p, std::ios::binary) << std::string(size, 'x');
        return p;
    }

    dz::UpdateChoice choice(const fs::path& path, bool pocket, bool lan)
    {
        dz::UpdateChoice c;
        c.fileChosen = true;
        c.firmwarePath = path;
        c.linkUp = true;
        c.pocketChecked = pocket;
        c.lanChecked = lan;
        return c;
    }

    static std::string message(const std::variant<dz::PreparedUpdate, std::string>& r)
    {
        return std::holds_alternative<std::string>(r) ? std::get<std::string>(r) : std::string("<accepted>");
    }

    fs::path m_dir;
};

}  // namespace dztest
