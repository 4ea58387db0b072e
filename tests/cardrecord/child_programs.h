#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace tarnix {

// What this test program does when started with a first argument naming a
// part (main): write to a record in a process of its own.
inline constexpr char kAppendRowsPart[] = "--append-rows";    // path computer count
inline constexpr char kWriteSamplePart[] = "--write-sample";  // path

// Runs the parts in their own processes, this program started once for
// each, all at once; returns their exit codes once all have ended.
std::vector<int> RunParts(const std::vector<std::vector<std::string>>& parts);

// The part named by argv[1], if it names one: its exit code.
int RunPart(int argc, char** argv);
bool NamesPart(int argc, char** argv);

}  // namespace tarnix
