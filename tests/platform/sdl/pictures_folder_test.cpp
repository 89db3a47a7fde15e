/*
 * Checks which folder picturesFolder() picks from the environment, the user's settings file and
 * the folders already there. For each row the fixture saves three environment variables, points
 * them into a temporary home and lays out the files; only then does the test call
 * picturesFolder(). The environment belongs to the whole process, so TearDown puts the saved
 * values back for the tests that follow.
 */
#include "platform/sdl/pictures_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "support/case_name.h"
#include "support/temporary_folder.h"

namespace kestovan::sdl {
namespace {

using testing::CaseName;

enum class Home { Set, Unset };

// In every text, "~" stands for the temporary home folder.
struct FolderCase {
  const char* name;
  const char* picturesVariable;  // XDG_PICTURES_DIR, or null for none
  const char* configVariable;    // XDG_CONFIG_HOME, or null for none
  const char* settingsFile;      // where user-dirs.dirs lies, or null for none
  const char* settings;          // what it holds
  const char* existingFolder;    // a folder there from the start, or null
  const char* expected;          // the pictures folder
  // Last and with a default, so that only the row without a home has to name it.
  Home home = Home::Set;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// FolderCase; otherwise a failure would print the bytes of the struct.
void PrintTo(const FolderCase& folderCase, std::ostream* out) { *out << folderCase.name; }

// The rows fix an order: the variable, then the setting, then an existing ~/Pictures, then the
// home itself, and "." without a home. An empty variable, or a setting that is relative or
// unquoted, counts as missing and the next source is tried. A setting that names the home is
// valid, so it wins even over an existing ~/Pictures.
const FolderCase kCases[] = {
    {"variable", "~/shots", nullptr, nullptr, nullptr, nullptr, "~/shots"},
    {"variable_before_setting", "~/shots", nullptr, "~/.config/user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n",
     "~/Pictures", "~/shots"},
    {"empty_variable_is_none", "", nullptr, nullptr, nullptr, nullptr, "~"},
    {"setting_under_home", nullptr, nullptr, "~/.config/user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n",
     "~/Pictures", "~/Bilder"},
    {"setting_with_absolute_path", nullptr, nullptr, "~/.config/user-dirs.dirs",
     "XDG_PICTURES_DIR=\"~/elsewhere/shots\"\n", nullptr, "~/elsewhere/shots"},
    {"setting_among_others", nullptr, nullptr, "~/.config/user-dirs.dirs",
     "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n  XDG_PICTURES_DIR=\"$HOME/Fotos\"\n"
     "XDG_VIDEOS_DIR=\"$HOME/Videos\"\n",
     nullptr, "~/Fotos"},
    {"setting_with_escapes", nullptr, nullptr, "~/.config/user-dirs.dirs",
     "XDG_PICTURES_DIR=\"$HOME/My \\\"best\\\" \\$shots\"\n", nullptr, "~/My \"best\" $shots"},
    {"last_setting_counts", nullptr, nullptr, "~/.config/user-dirs.dirs",
     "XDG_PICTURES_DIR=\"$HOME/Old\"\nXDG_PICTURES_DIR=\"$HOME/New\"\n", nullptr, "~/New"},
    {"setting_of_home", nullptr, nullptr, "~/.config/user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/\"\n", "~/Pictures",
     "~"},
    {"setting_in_config_home", nullptr, "~/settings", "~/settings/user-dirs.dirs",
     "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", nullptr, "~/Bilder"},
    {"setting_outside_config_home_unread", nullptr, "~/settings", "~/.config/user-dirs.dirs",
     "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", "~/Pictures", "~/Pictures"},
    {"relative_config_home_is_none", nullptr, "settings", "~/.config/user-dirs.dirs",
     "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", nullptr, "~/Bilder"},
    {"relative_setting_is_none", nullptr, nullptr, "~/.config/user-dirs.dirs", "XDG_PICTURES_DIR=\"Bilder\"\n",
     "~/Pictures", "~/Pictures"},
    {"unquoted_setting_is_none", nullptr, nullptr, "~/.config/user-dirs.dirs", "XDG_PICTURES_DIR=$HOME/Bilder\n",
     nullptr, "~"},
    {"setting_of_another_variable_is_none", nullptr, nullptr, "~/.config/user-dirs.dirs",
     "XDG_PICTURES_DIR=\"$HOMEBilder\"\n", nullptr, "~"},
    {"pictures_in_home", nullptr, nullptr, nullptr, nullptr, "~/Pictures", "~/Pictures"},
    {"home_alone", nullptr, nullptr, nullptr, nullptr, nullptr, "~"},
    {"no_home", nullptr, nullptr, nullptr, nullptr, nullptr, ".", Home::Unset},
};

class PicturesFolderTest : public ::testing::TestWithParam<FolderCase> {
 protected:
  void SetUp() override {
    for (const char* variable : {"HOME", "XDG_CONFIG_HOME", "XDG_PICTURES_DIR"}) {
      const char* value = std::getenv(variable);
      // Copied into a string because the setenv calls below may invalidate the pointer from
      // getenv. An unset variable is kept as nullopt, apart from one set to an empty text.
      saved_.emplace_back(variable, value == nullptr ? std::nullopt : std::optional<std::string>(value));
    }
    const FolderCase& folderCase = GetParam();
    setOrUnset("HOME", folderCase.home == Home::Set ? inHome("~") : std::nullopt);
    setOrUnset("XDG_CONFIG_HOME", inHome(folderCase.configVariable));
    setOrUnset("XDG_PICTURES_DIR", inHome(folderCase.picturesVariable));
    if (folderCase.settingsFile != nullptr) {
      // A row with a settingsFile must also have settings, as both results of inHome are
      // dereferenced unchecked.
      const std::filesystem::path file = *inHome(folderCase.settingsFile);
      // An ofstream creates no folders, so without this step the file would silently not be
      // written.
      std::filesystem::create_directories(file.parent_path());
      // The stream is a temporary: it is flushed and closed at the end of this statement, before
      // picturesFolder() can read the file.
      std::ofstream(file) << *inHome(folderCase.settings);
    }
    if (folderCase.existingFolder != nullptr) std::filesystem::create_directories(*inHome(folderCase.existingFolder));
  }
  void TearDown() override {
    for (const auto& [variable, value] : saved_) setOrUnset(variable.c_str(), value);
  }

  // The text with "~" standing for the temporary home.
  std::optional<std::string> inHome(const char* text) const {
    if (text == nullptr) return std::nullopt;
    std::string result;
    // Every "~" is replaced, wherever it stands, so a row cannot hold a literal one. With a home
    // of /tmp/h, the text XDG_PICTURES_DIR="~/elsewhere/shots" names /tmp/h/elsewhere/shots.
    for (const char* c = text; *c != '\0'; ++c) result += *c == '~' ? home_.path().string() : std::string(1, *c);
    return result;
  }

 private:
  static void setOrUnset(const char* variable, const std::optional<std::string>& value) {
    if (value) {
      // The 1 overwrites a value already there. An empty text leaves the variable set but empty,
      // which the row empty_variable_is_none relies on.
      setenv(variable, value->c_str(), 1);
    } else {
      unsetenv(variable);
    }
  }

  testing::TemporaryFolder home_;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_P(PicturesFolderTest, IsTheDesktopsOwnAndThere) {
  const std::filesystem::path folder = picturesFolder();
  EXPECT_EQ(folder, std::filesystem::path(*inHome(GetParam().expected)));
  // Most rows do not create the expected folder beforehand, as with "~/shots", so this also
  // requires picturesFolder() to create what it returns.
  EXPECT_TRUE(std::filesystem::is_directory(folder));
}

INSTANTIATE_TEST_SUITE_P(Settings, PicturesFolderTest, ::testing::ValuesIn(kCases), CaseName{});

}  // namespace
}  // namespace kestovan::sdl
