/*
 * Checks how ChooseStartFolder picks the working directory. The fixture makes a temporary folder
 * current before a test and puts the old directory back afterwards, because the current directory
 * belongs to the whole process.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/sources/win32/application/win_main.h"
#include "engine/sources/win32/streams/folders.h"
#include "tests/support/temp_folder.h"

namespace
{

class StartFolderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        original = std::filesystem::current_path();
        ASSERT_FALSE(temp.path.empty());
        folder = temp.path;
        std::filesystem::current_path(folder);
    }

    void TearDown() override { std::filesystem::current_path(original); }

    TempFolder temp{"pl_start"};
    std::filesystem::path original;
    std::filesystem::path folder;
};

TEST_F(StartFolderTest, MovesToTheProgramFolderWithoutDataHere)
{
    ChooseStartFolder();
    EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(GetExecutableFolder()));
}

TEST_F(StartFolderTest, StaysWhereDataOrThePackIs)
{
    const auto stays = [this]
    {
        ChooseStartFolder();
        return std::filesystem::current_path() == folder;
    };
    std::filesystem::create_directory(folder / "data");
    EXPECT_TRUE(stays()) << "a data folder";
    // Each marker goes before the next one is made, so a check sees a single candidate; here the
    // name must also be free for a plain file.
    std::filesystem::remove(folder / "data");
    std::ofstream(folder / "data").put('x');
    EXPECT_TRUE(stays()) << "a file named data";
    std::filesystem::remove(folder / "data");
    std::ofstream(folder / "resources.dat").put('x');
    EXPECT_TRUE(stays()) << "the pack";
    std::filesystem::remove(folder / "resources.dat");
    // This check comes last because the expected move leaves the temporary folder, and nothing
    // afterwards moves back into it.
    std::ofstream(folder / "data.txt").put('x');
    EXPECT_FALSE(stays()) << "only the exact names count";
}

} // namespace
