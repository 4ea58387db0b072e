// The tests, or one part of them in a process of its own (child_programs.h).
#include <gtest/gtest.h>

#include "child_programs.h"

int main(int argc, char** argv) {
  if (tarnix::NamesPart(argc, argv)) return tarnix::RunPart(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
