/*
 * Gathers memory figures for this process and all its descendants from Linux /proc. OwnProcessTree
 * scans every numeric /proc entry once to map each parent pid to its children. It then walks
 * outward from getpid, measuring each process's name, resident, proportional and anonymous memory.
 * CountOfType counts the result by the type suffix NameOf appends.
 */
#include "support/process_tree.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

namespace testing_support {

namespace {

// atol skips the spaces and stops at " kB". The result is 0 when the file or field is missing, as
// for a process that has exited.
long FieldKb(const std::string& path, const std::string& field) {
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(field + ":", 0) == 0) return std::atol(line.c_str() + field.size() + 1);
  }
  return 0;
}

int ParentOf(const std::string& dir) {
  std::ifstream in(dir + "/stat");
  const std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The name in parentheses may hold spaces: the fields after it count from its end.
  const auto close = stat.rfind(')');
  // The state and the parent pid follow ") ", so the read starts two characters past the last
  // parenthesis.
  if (close == std::string::npos || close + 2 > stat.size()) return 0;
  std::istringstream rest(stat.substr(close + 2));
  std::string state;
  int parent = 0;
  rest >> state >> parent;
  return parent;
}

std::string NameOf(const std::string& dir) {
  std::ifstream in(dir + "/cmdline");
  std::string program;
  std::getline(in, program, '\0');
  // Without a slash, rfind gives npos, which wraps to 0 when incremented, so the whole name is
  // kept.
  std::string name = program.substr(program.rfind('/') + 1);
  for (std::string arg; std::getline(in, arg, '\0');) {
    if (arg.rfind("--type=", 0) == 0) name += " " + arg.substr(7);
  }
  return name;
}

ProcessMemory Measure(int pid) {
  const std::string dir = "/proc/" + std::to_string(pid);
  return {pid, NameOf(dir), FieldKb(dir + "/status", "VmRSS"),
          FieldKb(dir + "/smaps_rollup", "Pss"), FieldKb(dir + "/smaps_rollup", "Anonymous")};
}

}  // namespace

std::vector<ProcessMemory> OwnProcessTree() {
  std::multimap<int, int> children;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    children.emplace(ParentOf(entry.path().string()), std::atoi(name.c_str()));
  }
  std::vector<ProcessMemory> tree{Measure(getpid())};
  // Indexes rather than iterators are used because push_back grows the vector while it is walked.
  // Each appended child is visited in turn, which gives breadth-first order.
  for (std::size_t at = 0; at < tree.size(); ++at) {
    const auto [first, last] = children.equal_range(tree[at].pid);
    for (auto it = first; it != last; ++it) {
      ProcessMemory child = Measure(it->second);
      if (!child.name.empty()) tree.push_back(child);  // else it ended meanwhile
    }
  }
  return tree;
}

int CountOfType(const std::vector<ProcessMemory>& tree, const std::string& type) {
  int n = 0;
  for (const ProcessMemory& p : tree) {
    const auto space = p.name.rfind(' ');
    // Only the word after the last space counts, so "app renderer" matches "renderer".
    n += space != std::string::npos && p.name.compare(space + 1, std::string::npos, type) == 0;
  }
  return n;
}

}  // namespace testing_support
