/*
 * Gives the tests a deep equality check and a readable text form for Variant values. Both walk a
 * value by kind: scalars compare or print directly, and objects go entry by entry in stored order.
 * Every kind without its own case is treated as an array and read through size() and at().
 * Describe wraps Dump in a new string stream for each call.
 */
#include "amf_test_util.h"

#include <sstream>

namespace amf::test {

namespace {

// Numbers print with the stream's default six significant digits, so 0.1234567 and 0.1234568 both
// show as 0.123457. The default branch prints the numeric kind after "array", so arrays of
// different kinds read differently.
void Dump(const Variant& v, std::ostringstream& out) {
  switch (v.kind()) {
    case VariantKind::kNull:
      out << "null";
      return;
    case VariantKind::kEmpty:
      out << "empty";
      return;
    case VariantKind::kNumber:
      out << v.number();
      return;
    case VariantKind::kText:
      out << '"' << v.text() << '"';
      return;
    case VariantKind::kBool:
      out << (v.boolean() ? "true" : "false");
      return;
    case VariantKind::kDate: {
      const auto d = v.date();
      out << "date(" << d.year << '-' << d.month << '-' << d.day << ' ' << d.hour << ':' << d.minute
          << ':' << d.second << ')';
      return;
    }
    case VariantKind::kError:
      out << "error(" << v.error() << ')';
      return;
    case VariantKind::kObject: {
      if (!v.object()) {
        out << "object(none)";
        return;
      }
      out << '{';
      bool first = true;
      for (const auto& e : v.object()->entries()) {
        if (!first) out << ", ";
        first = false;
        out << *e.key << ": ";
        Dump(e.value, out);
      }
      out << '}';
      return;
    }
    default:
      out << "array" << static_cast<int>(v.kind()) << '[';
      for (std::size_t i = 0; i < v.size(); ++i) {
        if (i > 0) out << ", ";
        Dump(v.at(i), out);
      }
      out << ']';
  }
}

}  // namespace

// Numbers compare with ==, so 0.0 equals -0.0 and a NaN never equals itself. Object entries match
// by position, so the same keys in another order count as different. Two missing dictionaries are
// equal; one missing dictionary is not.
bool SameValue(const Variant& a, const Variant& b) {
  if (a.kind() != b.kind()) return false;
  switch (a.kind()) {
    case VariantKind::kNumber:
      return a.number() == b.number();
    case VariantKind::kText:
      return a.text() == b.text();
    case VariantKind::kBool:
      return a.boolean() == b.boolean();
    case VariantKind::kDate:
      return a.date() == b.date();
    case VariantKind::kError:
      return a.error() == b.error();
    case VariantKind::kObject: {
      if (!a.object() || !b.object()) return a.object() == b.object();
      const auto& ea = a.object()->entries();
      const auto& eb = b.object()->entries();
      if (ea.size() != eb.size()) return false;
      for (std::size_t i = 0; i < ea.size(); ++i) {
        if (*ea[i].key != *eb[i].key || !SameValue(ea[i].value, eb[i].value)) return false;
      }
      return true;
    }
    default:
      if (a.size() != b.size()) return false;
      for (std::size_t i = 0; i < a.size(); ++i) {
        if (!SameValue(a.at(i), b.at(i))) return false;
      }
      return true;
  }
}

std::string Describe(const Variant& value) {
  std::ostringstream out;
  Dump(value, out);
  return out.str();
}

}  // namespace amf::test
