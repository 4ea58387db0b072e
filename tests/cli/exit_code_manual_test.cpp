// The exit codes as --help gives them and as the manual page does: the same
// codes, each with the same words.

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "exit_code.h"

namespace tarnix {
namespace {

using Table = std::vector<std::pair<int, std::string>>;

// The page's EXIT STATUS: each ".TP", ".B code" and the lines of its text,
// joined, without the font changes.
Table ManualTable(const std::string& page) {
  const std::size_t start = page.find(".SH EXIT STATUS\n");
  std::istringstream section(page.substr(start, page.find("\n.SH ", start + 1) - start));
  Table table;
  for (std::string line; std::getline(section, line);) {
    if (line == ".TP" && std::getline(section, line) && line.starts_with(".B ")) {
      table.emplace_back(std::stoi(line.substr(3)), "");
    } else if (!table.empty() && !line.starts_with('.')) {
      std::string& text = table.back().second;
      text += (text.empty() ? "" : " ") + line;
    }
  }
  for (auto& [code, text] : table) {
    for (const std::string font : {"\\fB", "\\fR", "\\fI"}) {
      for (std::size_t at = text.find(font); at != std::string::npos; at = text.find(font)) text.erase(at, 3);
    }
  }
  return table;
}

TEST(ExitCodes, TheManualPageGivesTheTableOfHelp) {
  std::ifstream file(MANUAL_PAGE);
  ASSERT_TRUE(file) << MANUAL_PAGE;
  const std::string page{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};

  Table help;
  for (const ExitCodeMeaning& meaning : ExitCodeMeanings()) {
    std::string sentence(meaning.meaning);
    sentence.front() = static_cast<char>(std::toupper(static_cast<unsigned char>(sentence.front())));
    help.emplace_back(static_cast<int>(meaning.code), sentence + ".");
  }
  EXPECT_EQ(ManualTable(page), help);
}

}  // namespace
}  // namespace tarnix
