/*
 * Tracks a write's descent and cost: each Scope holds one level, and one tree on the path, for as
 * long as it lives. Spend charges values and output bytes to a Work record that copies of a path
 * share, so one failure ends the whole write.
 */
#include "amf/nesting.h"

namespace amf {

WritePath::Scope::Scope(WritePath& path, const Dictionary* tree) : path_(path) {
  if (path_.depth_ >= kMaxWriteDepth) return;
  if (tree && path_.trees_.contains(tree)) return;
  allowed_ = true;
  ++path_.depth_;
  if (tree) {
    path_.trees_.insert(tree);
    pushed_ = tree;
  }
}

WritePath::Scope::~Scope() {
  // A refused scope changed nothing, so it undoes nothing.
  if (!allowed_) return;
  --path_.depth_;
  if (pushed_) path_.trees_.erase(pushed_);
}

WritePath::WritePath(WriteBudget budget) : work_(std::make_shared<Work>(Work{.budget = budget})) {}

bool WritePath::Spend(std::size_t output_size) {
  Work& work = *work_;
  if (work.failed) return false;
  if (!work.started) {
    work.started = true;
    work.first_size = output_size;
  }
  ++work.values;
  const std::size_t written = output_size > work.first_size ? output_size - work.first_size : 0;
  if (work.values > work.budget.values || written > work.budget.bytes) work.failed = true;
  return !work.failed;
}

void WritePath::ResetWork() { *work_ = Work{.budget = work_->budget}; }

}  // namespace amf
