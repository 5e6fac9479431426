#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>

#include <gtest/gtest.h>

#include "common/toml_reader.h"
#include "scenario/scenario_parser.h"
#include "scratch_folder.h"
#include "ui/window_file.h"
#include "world/airfield_database.h"
#include "world/data_directory.h"
#include "world/model_file.h"

namespace simhost {
namespace {

const std::filesystem::path kData = std::filesystem::path(SIMHOST_DATA_DIR) / kPluginFilesFolder;

TEST(DataFilesTest, OnlyPlainFileNamesAreLookedUp) {
    const std::pair<const char*, bool> cases[] = {
        {"buddy_gglider1.boy", true},
        {"ThermixDLL_Options.win", true},
        {"../buddy_gglider1.boy", false},
        {"scenarios/default.toml", false},
        {"sub\\file.boy", false},
        {"/etc/passwd", false},
        {"..", false},
        {"a..b.boy", false},
        {"", false},
    };
    for (const auto& [name, plain] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(!RefusedFileName(name).has_value(), plain);
    }
}

TEST(DataFilesTest, ResolveFindsFilesInsideTheFolderAndNothingElse) {
    const DataDirectory data(kData, {"buddy_gglider2.boy"});
    EXPECT_EQ(data.Resolve("buddy_gglider1.boy"), kData / "buddy_gglider1.boy");
    EXPECT_THROW(data.Resolve("buddy_gglider2.boy"), std::runtime_error);  // withheld
    EXPECT_THROW(data.Resolve("buddy_gglider9.boy"), std::runtime_error);  // missing
    EXPECT_THROW(data.Resolve("../data/buddy_gglider1.boy"), std::invalid_argument);
}

TEST(DataFilesTest, ALinkMayNotLeadOutOfTheFolder) {
    const testing_support::ScratchFolder scratch("simhost_linked_data");
    const std::filesystem::path& root = scratch.Path();
    std::filesystem::create_directories(root / "plugin");
    std::ofstream(root / "plugin" / "real.boy") << "inside";
    std::ofstream(root / "outside.boy") << "outside";
    std::filesystem::create_symlink("real.boy", root / "plugin" / "inner.boy");
    std::filesystem::create_symlink("../outside.boy", root / "plugin" / "up.boy");
    std::filesystem::create_symlink("/etc/passwd", root / "plugin" / "system.boy");
    const DataDirectory data(root / "plugin");
    EXPECT_EQ(data.Resolve("inner.boy"), root / "plugin" / "inner.boy");
    for (const char* name : {"up.boy", "system.boy"}) {
        SCOPED_TRACE(name);
        try {
            data.Resolve(name);
            ADD_FAILURE() << "resolved";
        } catch (const std::invalid_argument& error) {
            EXPECT_NE(std::string(error.what()).find("leads out of the folder"), std::string::npos) << error.what();
        }
    }
}

TEST(DataFilesTest, TheThreeModelsEachHaveTheirOwnColour) {
    std::set<std::string> colours;
    for (const char* name : {"buddy_gglider1.boy", "buddy_gglider2.boy", "buddy_gglider3.boy"}) {
        SCOPED_TRACE(name);
        const ObjectModel model = LoadObjectModel((kData / name).string());
        EXPECT_FALSE(model.typeName.empty());
        EXPECT_FLOAT_EQ(model.sizeFactor, 0.1f);
        EXPECT_TRUE(IsColourText(model.colour));
        colours.insert(model.colour);
    }
    EXPECT_EQ(colours.size(), 3u);
}

// Each test writes its file in a folder of its own (the tests run at once).
class MalformedFileTest : public testing::Test {
protected:
    std::string Write(const std::string& text) {
        std::ofstream(path_) << text;
        return path_.string();
    }

    testing_support::ScratchFolder folder_{std::string("malformed_") +
                                           testing::UnitTest::GetInstance()->current_test_info()->name()};
    std::filesystem::path path_ = folder_ / "file.toml";
};

TEST_F(MalformedFileTest, AModelIsRefusedWithFileAndLine) {
    // clang-format off
    const std::pair<const char*, const char*> cases[] = {
        {"format = \"simhost-model 1\"\ntype = \"X\"\nsize_factor = 0.1\ncolour = \"red\"\n", ":4: model: 'colour' must be \"#rrggbb\""},
        {"format = \"simhost-model 1\"\ntype = \"X\"\nsize_factor = -1\ncolour = \"#000000\"\n", ":3: model: 'size_factor' must be more than 0 and at most 10 (not -1)"},
        {"format = \"simhost-model 1\"\ntype = \"X\"\nsize_factor = nan\ncolour = \"#000000\"\n", ":3: model: 'size_factor' must be more than 0 and at most 10 (not nan)"},
        {"format = \"simhost-model 1\"\ntype = \"X\"\nsize_factor = inf\ncolour = \"#000000\"\n", ":3: model: 'size_factor' must be more than 0 and at most 10 (not inf)"},
        {"format = \"simhost-model 2\"\ntype = \"X\"\nsize_factor = 1\ncolour = \"#000000\"\n", ":1: model: 'format' must be"},
        {"type = \"X\"\nsize_factor = 1\ncolour = \"#000000\"\n", "model: missing 'format'"},
        {"type = [\n", ":"},
        {"format = \"simhost-model 1\"\ntype = \"GL\\u001b[2J\"\nsize_factor = 1\ncolour = \"#000000\"\n", ":2: model: 'type' holds the control character U+001B; a text may hold none"},
        {"format = \"simhost-model 1\"\ntype = \"GL\\u009b1\"\nsize_factor = 1\ncolour = \"#000000\"\n", ":2: model: 'type' holds the control character U+009B"},
        {"format = \"simhost-model 1\"\ntype = \"GL\tD\"\nsize_factor = 1\ncolour = \"#000000\"\n", ":2: model: 'type' holds the control character U+0009"},
        {"format = \"simhost-model 1\"\ntype = \"X\"\nsize_factor = 1\ncolour = \"#000000\"\n\"k\\u001b]0;\" = 1\n", ":5: model: unknown key 'k\\u001b]0;'"},
        {"format = \"simhost-model 1\"\ntype = \"X\"\nsize_factor = 1e-50\ncolour = \"#000000\"\n", ":3: model: 'size_factor' must be more than 0 and at most 10 (not 1e-50, which is 0 in single precision)"},
        {"format = \"simhost-model 1\"\ntype = \"X\"\nsize_factor = 9007199254740993\ncolour = \"#000000\"\n", ":3: model: 'size_factor' must be more than 0 and at most 10 (not 9007199254740993)"},
    };
    // clang-format on
    for (const auto& [text, message] : cases) {
        SCOPED_TRACE(text);
        const std::string path = Write(text);
        try {
            LoadObjectModel(path);
            ADD_FAILURE() << "accepted";
        } catch (const DocumentError& error) {
            const std::string what = error.what();
            EXPECT_EQ(what.rfind(path, 0), 0u) << what;
            EXPECT_NE(what.find(message), std::string::npos) << what;
        }
    }
}

// Every text a data file supplies goes through the same check: a window
// file's lines, a scenario's texts and lists.
TEST(DataFilesTest, AControlCharacterInAnyTextIsRefusedWithFileAndLine) {
    const testing_support::ScratchFolder scratch("simhost_control_characters");
    const std::filesystem::path window = scratch / "options.win";
    std::ofstream(window) << "format = \"simhost-window 1\"\ntitle = \"Options\"\n\n[[popup]]\ntag = \"npop\"\n"
                             "lines = [\"1\", \"2\\r\\n3\"]\n";
    try {
        LoadWindowTemplate(window.string());
        ADD_FAILURE() << "accepted";
    } catch (const DocumentError& error) {
        EXPECT_NE(std::string(error.what()).find(window.string() + ":6: "), std::string::npos) << error.what();
        EXPECT_NE(std::string(error.what()).find("holds the control character U+000D"), std::string::npos)
            << error.what();
    }
    const std::pair<std::string, std::string> scenarios[] = {
        {"[scenario]\nname = \"Tow\\u001b[31m\"\n",
         "scenario.toml:2: [scenario]: 'name' holds the control character U+001B"},
        {"[world]\nwithheld_files = [\"a.boy\", \"b\\u0000.boy\"]\n",
         "scenario.toml:2: [world]: each withheld file holds the control character U+0000"},
    };
    for (const auto& [text, message] : scenarios) {
        SCOPED_TRACE(text);
        try {
            ParseScenarioText(text, "scenario.toml", AirfieldDatabase{});
            ADD_FAILURE() << "accepted";
        } catch (const DocumentError& error) {
            EXPECT_NE(std::string(error.what()).find(message), std::string::npos) << error.what();
        }
    }
}

// The plug-in and the scenario find a popup or button by its tag.
TEST_F(MalformedFileTest, AWindowGivingATagTwiceIsRefusedWithBothLines) {
    const std::pair<const char*, const char*> cases[] = {
        {"[[popup]]\ntag = \"npop\"\n[[popup]]\ntag = \"npop\"\n",
         ":6: popup: 'tag' \"npop\" is given twice (first on line 4)"},
        {"[[popup]]\ntag = \"npop\"\n[[button]]\ntag = \"npop\"\n",
         ":6: button: 'tag' \"npop\" is given twice (first on line 4)"},
        {"[[button]]\ntag = \"okbt\"\n[[button]]\ntag = \"okbt\"\n",
         ":6: button: 'tag' \"okbt\" is given twice (first on line 4)"},
    };
    for (const auto& [items, message] : cases) {
        SCOPED_TRACE(items);
        const std::string path = Write(std::string("format = \"simhost-window 1\"\ntitle = \"W\"\n") + items);
        try {
            LoadWindowTemplate(path);
            ADD_FAILURE() << "accepted";
        } catch (const DocumentError& error) {
            EXPECT_NE(std::string(error.what()).find(path + message), std::string::npos) << error.what();
        }
    }
}

TEST(DataFilesTest, TheOptionsWindowHasThePopupAndTheOkButton) {
    const WindowTemplate window = LoadWindowTemplate((kData / "ThermixDLL_Options.win").string());
    ASSERT_EQ(window.popups.size(), 1u);
    EXPECT_EQ(window.popups[0].tag, thermix::tags::kGliderPopup);
    ASSERT_EQ(window.buttons.size(), 1u);
    EXPECT_EQ(window.buttons[0].tag, thermix::tags::kOkButton);
}

}  // namespace
}  // namespace simhost
