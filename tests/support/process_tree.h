#pragma once

#include <string>
#include <vector>

namespace testing_support {

// One process's memory as the kernel reports it, in kB.
struct ProcessMemory {
  int pid = 0;
  // The executable's name, followed by the engine's process type ("zygote", "renderer"…)
  // when its command line gives one.
  std::string name;
  long rss_kb = 0;
  long pss_kb = 0;  // shared pages divided among the processes that map them
  // What is not backed by a file (heap, stacks): mapped library code the kernel can drop and
  // read again is not in it.
  long anon_kb = 0;
};

// This process first, then every process it started and their descendants, read from /proc.
std::vector<ProcessMemory> OwnProcessTree();

// How many processes of the tree carry that engine process type.
int CountOfType(const std::vector<ProcessMemory>& tree, const std::string& type);

}  // namespace testing_support
