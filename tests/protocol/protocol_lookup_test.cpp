/*
 * Checks the lookups over ProtocolDefinitions: module and action ids to names and back, request
 * and answer field objects, and the Enum and Cnum constants, which answer 0, empty text or an
 * empty value when nothing matches. It also checks that LoadProtocolTables rebuilds every table
 * from a document, that ParseProtocolDocument inflates a zlib stream and parses it into an object,
 * and that the built-in definition loads. Most cases use TestDefinitions from the shared test
 * header.
 */
#include "protocol/protocol_lookup.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>

#include "protocol_test_definition.h"

namespace protocol::testing {
namespace {

// compress uses zlib's default level; the buffer is then cut to the size zlib reports.
Bytes Deflated(std::string_view text) {
  uLongf size = compressBound(text.size());
  Bytes out(size);
  EXPECT_EQ(compress(out.data(), &size, reinterpret_cast<const Bytef*>(text.data()), text.size()),
            Z_OK);
  out.resize(size);
  return out;
}

TEST(ProtocolLookup, IdsAndNamesBothWays) {
  const ProtocolDefinitions defs = TestDefinitions();
  EXPECT_EQ(ModuleId(defs, "Player"), 187);
  EXPECT_EQ(ModuleName(defs, 187), "Player");
  EXPECT_EQ(ActionId(defs, "Player", "Check"), 2);
  EXPECT_EQ(ActionName(defs, "Player", 2), "Check");
  // An action named by a decimal text other than its id.
  EXPECT_EQ(ActionId(defs, "Equipment", "148"), 86);
  EXPECT_EQ(ActionName(defs, "Equipment", 86), "148");
  // Two ids share one name, which maps to the first.
  EXPECT_EQ(ActionName(defs, "Cycle_clear_master", 51), "Award");
  EXPECT_EQ(ActionName(defs, "Cycle_clear_master", 89), "Award");
  EXPECT_EQ(ActionId(defs, "Cycle_clear_master", "Award"), 51);
}

TEST(ProtocolLookup, MissingNamesAndIdsGiveZeroOrEmpty) {
  const ProtocolDefinitions defs = TestDefinitions();
  EXPECT_EQ(ModuleId(defs, "Nowhere"), 0);
  // Modules are looked up by name, so a decimal id text finds nothing.
  EXPECT_EQ(ModuleId(defs, "187"), 0);  // an id is no name
  EXPECT_EQ(ModuleName(defs, 99), "");
  EXPECT_EQ(ModuleName(defs, 0), "");
  EXPECT_EQ(ActionId(defs, "Nowhere", "Check"), 0);
  EXPECT_EQ(ActionId(defs, "Player", "Nothing"), 0);
  // The action is named "148"; its id as text is no name.
  EXPECT_EQ(ActionId(defs, "Equipment", "86"), 0);
  EXPECT_EQ(ActionName(defs, "Player", 99), "");
  EXPECT_EQ(ActionName(defs, "Nowhere", 2), "");
  EXPECT_EQ(JsonGetType(RequestFields(defs, "Player", "Nothing")), kJsonEmpty);
  EXPECT_FALSE(HasAnswerFields(defs, "Test", "Silent"));
  EXPECT_EQ(EnumConstant(defs, "Arena.NOTHING"), 0);

  // Lookups on a default definitions object, with no tables at all, still answer 0, empty or
  // false.
  const ProtocolDefinitions empty;
  EXPECT_EQ(ModuleId(empty, "Player"), 0);
  EXPECT_EQ(ModuleName(empty, 187), "");
  EXPECT_FALSE(HasAnswerFields(empty, "Player", "Check"));
}

TEST(ProtocolLookup, FieldObjectsAndConstants) {
  const ProtocolDefinitions defs = TestDefinitions();
  EXPECT_EQ(JsonToText(RequestFields(defs, "Equipment", "148")), R"({"item_id":"Int"})");
  EXPECT_TRUE(HasAnswerFields(defs, "Test", "Empty"));
  EXPECT_EQ(JsonToText(AnswerFields(defs, "Test", "Empty")), "{}");
  // Members keep document order, which is the wire order.
  EXPECT_EQ(JsonMemberNames(AnswerFields(defs, "Test", "Longs")),
            (std::vector<std::string>{"x", "after", "l", "tail"}));
  EXPECT_EQ(EnumConstant(defs, "Battle.BATTLE_TYPE_GHOST"), 7);
  EXPECT_EQ(CnumConstant(defs, "Activity.EVERY_DAY"), -1);
  // Battle.BATTLE_TYPE_GHOST is an Enum constant, and CnumConstant gives 0 for it, so the two
  // tables are read separately.
  EXPECT_EQ(CnumConstant(defs, "Battle.BATTLE_TYPE_GHOST"), 0);
}

TEST(ProtocolLookup, FieldTypeNamesInTheirOrder) {
  ProtocolFieldTypeNames names;
  InitFieldTypeNames(names);
  // The order is checked as well as the names, so reordering the list fails.
  EXPECT_EQ(names.names,
            (std::array<std::string, 13>{"Bool", "Byte", "Double", "Float", "Int", "UnsignedInt",
                                         "UnsignedShort", "UnsignedByte", "Long", "Short", "String",
                                         "UTF", "Num"}));
}

TEST(ProtocolLookup, LoadReplacesEveryFieldAndEmptiesWhatTheDocumentLacks) {
  ProtocolDefinitions defs = TestDefinitions();
  // The document has only ver2, Mod and Cnum: those replace the old tables, the number 53 is kept
  // as the text "53", and Fun, PTL, Enum and ver are emptied rather than left from
  // TestDefinitions.
  LoadProtocolTables(defs, Parsed(R"({"ver2": 53, "Mod": {"5": "Arena", "Arena": 5},
                                      "Cnum": {"Arena.MAX": 9}})"));
  EXPECT_EQ(ModuleId(defs, "Arena"), 5);
  EXPECT_EQ(ModuleId(defs, "Player"), 0);
  EXPECT_EQ(CnumConstant(defs, "Arena.MAX"), 9);
  EXPECT_EQ(JsonGetType(defs.Fun), kJsonEmpty);
  EXPECT_EQ(JsonGetType(defs.PTL), kJsonEmpty);
  EXPECT_EQ(JsonGetType(defs.Enum), kJsonEmpty);
  EXPECT_EQ(defs.ver, "");
  EXPECT_EQ(defs.ver2, "53");
}

TEST(ProtocolLookup, DocumentsAreReadFromTheirZlibStream) {
  const struct {
    const char* name;
    Bytes file;
    bool ok;
  } cases[] = {
      {"definition", Deflated(kTestDefinition), true},
      {"not an object", Deflated("[1, 2]"), false},
      {"not JSON", Deflated("{'ver': 1}"), false},
      {"not zlib", {0x01, 0x02, 0x03}, false},
      {"nothing", {}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    JsonValue document;
    EXPECT_EQ(ParseProtocolDocument(c.file, document), c.ok);
    // On failure the document is left empty, not in the error state.
    EXPECT_EQ(JsonGetType(document), c.ok ? kJsonObject : kJsonEmpty);
  }
}

TEST(ProtocolLookup, CarriedDefinitionLoads) {
  JsonValue document;
  ASSERT_TRUE(ParseProtocolDocument(BuiltInProtocolDefinition(), document));
  ProtocolDefinitions defs;
  LoadProtocolTables(defs, document);
  EXPECT_EQ(defs.ver, "2015022702");
  EXPECT_EQ(defs.ver2, "68");
  EXPECT_EQ(ModuleId(defs, "Player"), 187);
  EXPECT_EQ(ModuleName(defs, 187), "Player");
}

}  // namespace
}  // namespace protocol::testing
