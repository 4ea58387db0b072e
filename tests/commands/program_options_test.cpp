/*
 * Tests how the program's options are gathered, in three steps. TakeProgramOptions pulls its own
 * switches out of the argument list and leaves the command's words in order. SettingsWithOptions
 * layers settings files in the order given and puts the command line on top. ReadSettingsFile
 * parses one file into a ProgramOptions and raises a SettingsError that names the file and the
 * line. ProgramSetup then turns the merged options into the desk's checkWrites flag, so the
 * check-after-write cases run through the whole chain.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "program_options.h"
#include "program_setup.h"
#include "scratch_folder.h"
#include "settings_file.h"
#include "unicode_text.h"

namespace tarnix {
namespace {

TEST(ProgramOptions, TakesItsOwnOptionsAndLeavesTheRest) {
  // Both value forms are covered: --record takes the next argument, and --register takes what
  // follows its first equals sign, a value that itself holds an equals sign.
  std::vector<std::string> arguments = {"write",      "--record", "/tmp/r.csv", "WG26", "--register=DSN=cards",
                                        "--no-check", "5"};
  const ProgramOptions options = TakeProgramOptions(arguments);
  // The command's own words keep their order, while the options and the value after --record are
  // removed.
  EXPECT_EQ(arguments, (std::vector<std::string>{"write", "WG26", "5"}));
  EXPECT_EQ(options.record, std::filesystem::path("/tmp/r.csv"));
  EXPECT_EQ(options.registerConnection, "DSN=cards");
  EXPECT_EQ(options.checkAfterWrite, false);
  std::vector<std::string> none = {"read"};
  // Without --no-check, checkAfterWrite stays empty rather than true, so a settings file can still
  // decide it.
  EXPECT_EQ(TakeProgramOptions(none).checkAfterWrite, std::nullopt);
}

TEST(ProgramOptions, AnOptionWithoutItsValueOrWithOneItTakesNotIsNamed) {
  // Each case either lacks a value (--record last, --register= empty) or gives --no-check a value
  // it does not take.
  for (std::vector<std::string> arguments :
       {std::vector<std::string>{"--record"}, {"--register="}, {"--no-check=yes"}, {"--no-check="}}) {
    try {
      TakeProgramOptions(arguments);
      ADD_FAILURE() << "accepted " << arguments[0];
    } catch (const UsageError& error) {
      // The message must name the option without its value: for --no-check=yes, only the text
      // before the equals sign is looked for.
      EXPECT_NE(std::string(error.what()).find(arguments[0].substr(0, arguments[0].find('='))), std::string::npos)
          << error.what();
    }
  }
}

class SettingsFileTest : public testing::Test {
 protected:
  std::filesystem::path Write(const std::string& name, const std::string& text) {
    const auto file = folder_.path() / name;
    // Binary mode keeps the bytes as given, so CR LF endings and leading marks reach the reader
    // unchanged.
    std::ofstream(file, std::ios::binary) << text;
    return file;
  }

  ScratchFolder folder_{"settings"};
};

// The account's file over the machine's, the command line over both; a
// relative record path from the file's folder.
TEST_F(SettingsFileTest, LaterFilesAndTheCommandLineWin) {
  // Mixes a leading mark, a comment, CR LF and LF endings, and a value that itself contains an
  // equals sign.
  const auto machine = Write("machine.conf", "\xEF\xBB\xBF# deployed\nregister = DSN=site\r\nrecord = cards.csv\n");
  // A semicolon comment after spaces, a blank line, and a value with braces and semicolons that
  // must be kept whole.
  const auto account = Write("account.conf", "  ; mine\n\nregister=Driver={PostgreSQL Unicode};Server=db\n");
  // A file that does not exist is passed too, and it must be skipped without an error.
  const auto missing = folder_.path() / "none.conf";

  // Here account comes after machine, so its register wins. Only machine sets record, and the
  // relative cards.csv resolves against the folder holding machine.conf.
  ProgramOptions options = SettingsWithOptions({machine, account, missing}, {});
  EXPECT_EQ(options.registerConnection, "Driver={PostgreSQL Unicode};Server=db");
  EXPECT_EQ(options.record, folder_.path() / "cards.csv");

  ProgramOptions commandLine;
  commandLine.record = "/x.csv";
  commandLine.registerConnection = "DSN=mine";
  // Fields set in the command-line options override every file, whatever the files' order.
  options = SettingsWithOptions({machine, account}, commandLine);
  EXPECT_EQ(options.registerConnection, "DSN=mine");
  EXPECT_EQ(options.record, std::filesystem::path("/x.csv"));
}

// Written cards are read back unless a settings file or --no-check says
// no; a later file may say yes again, but the command line wins.
TEST_F(SettingsFileTest, TheCheckAfterWriteIsOnUnlessSwitchedOff) {
  const auto off = Write("off.conf", "check-after-write = no\n");
  // The value is matched without regard to case, as YES shows, and a CR LF ending is accepted.
  const auto on = Write("on.conf", "check-after-write=YES\r\n");
  ProgramOptions noCheck;
  noCheck.checkAfterWrite = false;
  const struct {
    const char* name;
    std::vector<std::filesystem::path> files;
    ProgramOptions commandLine;
    bool checked;
  } cases[] = {
      {"nothing set", {}, {}, true},
      {"a file says no", {off}, {}, false},
      {"the account's file says yes again", {off, on}, {}, true},
      {"--no-check over a file's yes", {on}, noCheck, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // An unset checkAfterWrite must come out as checking, which is why "nothing set" expects true.
    ProgramSetup setup(SettingsWithOptions(c.files, c.commandLine));
    EXPECT_EQ(setup.desk().checkWrites, c.checked);
  }
}

// As Notepad and PowerShell save it: "Set-Content" writes UTF-8 with a
// byte-order mark, Windows PowerShell 5.1's ">" UTF-16 little-endian, and
// "Unicode big endian" is Notepad's other choice; each with CR LF.
TEST_F(SettingsFileTest, ReadsUtf8AndUtf16) {
  // Non-ASCII letters stand in both the comment and the value, so a wrong decoding shows in the
  // compared value.
  const std::string text = "# M\xC3\xA4rz\r\nregister = DSN=caf\xC3\xA9\r\n";
  const auto utf16 = [&text](bool littleEndian) {
    std::string bytes = littleEndian ? "\xFF\xFE" : "\xFE\xFF";
    // Each UTF-16 unit is split into its low and high byte; little-endian writes low first and
    // big-endian high first, each after its own mark.
    for (const char16_t unit : Utf16FromUtf8(text)) {
      const char low = static_cast<char>(unit & 0xFF);
      const char high = static_cast<char>(unit >> 8);
      bytes += littleEndian ? std::string{low, high} : std::string{high, low};
    }
    return bytes;
  };
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"UTF-8", text},
      {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF" + text},
      {"UTF-16 little-endian", utf16(true)},
      {"UTF-16 big-endian", utf16(false)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramOptions options;
    // Every case writes to the same file name and replaces the bytes of the case before.
    ReadSettingsFile(Write("tarnix.ini", c.bytes), options);
    EXPECT_EQ(options.registerConnection, "DSN=caf\xC3\xA9");
  }
}

TEST_F(SettingsFileTest, ALineThatIsNoSettingIsNamedWithItsFileAndLine) {
  const struct {
    const char* text;
    const char* said;
  } cases[] = {
      {"register = DSN=a\nregistr = DSN=b\n", "line 2: there is no setting \"registr\""},
      {"# x\nregister\n", "line 2: a setting is written as name = value."},
      {"record =\n", "line 1: the setting record has no value."},
      {"check-after-write = off\n", "line 1: the setting check-after-write takes yes or no."},
      {"# on\ncheck-after-write = yes, please\n", "line 2: the setting check-after-write takes yes or no."},
      {"check = no\n", "the settings are register, record and check-after-write."},
      {"# M\xE4rz\nrecord = M\xE4rz.csv\n", "line 2: the value of record is not UTF-8 text"},
  };
  // Each text holds one bad line: a misspelt name, no equals sign, an empty value, a
  // check-after-write value other than yes or no, an unknown name that draws the list of valid
  // names, or a value that is not UTF-8.
  for (const auto& c : cases) {
    const auto file = Write("bad.conf", c.text);
    ProgramOptions options;
    try {
      ReadSettingsFile(file, options);
      ADD_FAILURE() << "accepted " << c.text;
    } catch (const SettingsError& error) {
      // The message must contain both the expected description and the file's name.
      EXPECT_NE(std::string(error.what()).find(c.said), std::string::npos) << error.what();
      EXPECT_NE(std::string(error.what()).find("bad.conf"), std::string::npos) << error.what();
    }
  }
}

}  // namespace
}  // namespace tarnix
