/*
 * Builds every program-wide record in one go and publishes it through a single current pointer.
 * ScopedProgram saves whichever records were current before it and restores them when it is
 * destroyed, so scopes can nest.
 */
#include "app/program_context.h"

#include <cassert>

namespace app {

namespace {
ProgramContext* g_current = nullptr;
}

std::unique_ptr<ProgramContext> InitGlobals(const std::filesystem::path& run_dir) {
  auto context = std::make_unique<ProgramContext>();
  context->run_dir = run_dir;
  context->session = session::MakeBlankSession();
  context->account_list.resize(1);
  return context;
}

ProgramContext& Program() {
  assert(g_current && "no program records installed");
  return *g_current;
}

bool HasProgram() { return g_current != nullptr; }

ScopedProgram::ScopedProgram(const std::filesystem::path& run_dir)
    : context_(InitGlobals(run_dir)), previous_(g_current) {
  // This line runs only after context_ is built, so if the build throws, the earlier records stay
  // current.
  g_current = context_.get();
}

ScopedProgram::~ScopedProgram() { g_current = previous_; }

}  // namespace app
