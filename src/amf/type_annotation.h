#pragma once

#include <string_view>

#include "amf/dictionary_tree.h"

namespace amf {

// The program-wide switch that makes the readers return typed AMF values in their
// annotated form. Off at start; nothing in the program turns it on. The writers write an
// annotated tree as the type it names whatever the switch says.
bool AmfTypeAnnotation();
void SetAmfTypeAnnotation(bool on);

// Meta keys of the annotated form.
inline constexpr std::string_view kTypeKey = "__类型__";
inline constexpr std::string_view kTypeNameKey = "__类型名__";
inline constexpr std::string_view kContentKey = "__内容__";
inline constexpr std::string_view kClassNameKey = "__类名__";
inline constexpr std::string_view kDynamicKey = "__动态编码__";
inline constexpr std::string_view kExternalizableKey = "__外部化类__";
inline constexpr std::string_view kByteIdsKey = "__字节集ID__";
inline constexpr std::string_view kAssociativeKey = "__键值关联型数组__";
inline constexpr std::string_view kFixedVectorKey = "__固定矢量__";
inline constexpr std::string_view kVectorTypeNameKey = "__矢量对象类型名__";
inline constexpr std::string_view kWeakKeysKey = "__是否弱引用键名__";

// A new annotated tree holding "__类型__" and "__类型名__"; the caller adds the further
// meta keys and then "__内容__", so that the keys stand in that order.
DictionaryTree NewAnnotated(int type, std::string_view type_name);

}  // namespace amf
