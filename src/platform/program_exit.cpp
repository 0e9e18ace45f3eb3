#include "platform/program_exit.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "platform/numbered_file.h"

namespace platform {

namespace {

ProcessEnd& End() {
  static ProcessEnd end = [](int code) { std::_Exit(code); };
  return end;
}

}  // namespace

void ExitProgram(int code) {
  CloseAllNumberedFiles();
  std::fflush(nullptr);
  if (const ProcessEnd& end = End()) end(code);
  // A process end that returned is a broken one: end here all the same.
  std::_Exit(code);
}

ScopedProcessEnd::ScopedProcessEnd(ProcessEnd end)
    : previous_(std::exchange(End(), std::move(end))) {}

ScopedProcessEnd::~ScopedProcessEnd() { End() = std::move(previous_); }

}  // namespace platform
