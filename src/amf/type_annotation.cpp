/*
 * Keeps the annotation switch in an atomic, so any thread may read or set it, and starts each
 * annotated tree with its type number and name.
 */
#include "amf/type_annotation.h"

#include <atomic>
#include <string>

namespace amf {

namespace {
std::atomic<bool> g_annotation{false};
}

bool AmfTypeAnnotation() { return g_annotation.load(); }
void SetAmfTypeAnnotation(bool on) { g_annotation.store(on); }

DictionaryTree NewAnnotated(int type, std::string_view type_name) {
  DictionaryTree tree;
  tree.SetNumber(kTypeKey, type);
  tree.SetText(kTypeNameKey, std::string(type_name));
  return tree;
}

}  // namespace amf
