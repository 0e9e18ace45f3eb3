#include "amf/nesting.h"

#include <algorithm>

namespace amf {

WritePath::Scope::Scope(WritePath& path, const Dictionary* tree) : path_(path) {
  if (path_.depth_ >= kMaxWriteDepth) return;
  if (tree && std::ranges::find(path_.trees_, tree) != path_.trees_.end()) return;
  allowed_ = true;
  ++path_.depth_;
  if (tree) {
    path_.trees_.push_back(tree);
    pushed_ = true;
  }
}

WritePath::Scope::~Scope() {
  if (!allowed_) return;
  --path_.depth_;
  if (pushed_) path_.trees_.pop_back();
}

}  // namespace amf
