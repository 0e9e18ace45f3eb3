/*
 * Runs the protocol assembler executable on temporary source files and checks its JSON output.
 * Constants must keep their full names and load into the lookup tables, while sources whose
 * constants cannot be named must make the tool exit with 1, print a matching error and write no
 * document.
 */
#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "protocol/json_value.h"
#include "protocol/protocol_definitions.h"
#include "protocol/protocol_lookup.h"

namespace protocol {
namespace {

// exit_code stays -1 when the tool does not finish within 30 seconds.
struct ToolRun {
  int exit_code = -1;
  std::string errors;
  std::string document;  // the assembled JSON; empty when none was written
};

// Runs the assembler on the given source texts, one file each.
ToolRun Assemble(const std::vector<std::string>& sources) {
  QTemporaryDir dir;
  // Two fixed leading arguments and the two output paths come first, followed by one source file
  // per text, in order.
  QStringList args = {"2015022702", "68", dir.filePath("out.cpp"), dir.filePath("out.json")};
  for (std::size_t i = 0; i < sources.size(); ++i) {
    const QString path = dir.filePath(QString("source%1.json").arg(i));
    std::ofstream(path.toStdString(), std::ios::binary) << sources[i];
    args << path;
  }
  QProcess tool;
  tool.start(ASSEMBLE_PROTOCOL_EXE, args);
  ToolRun run;
  if (!tool.waitForFinished(30000)) return run;
  run.exit_code = tool.exitCode();
  run.errors = tool.readAllStandardError().toStdString();
  // The output is read even after a failure; a missing file leaves the document empty, which the
  // refusal cases check.
  std::ifstream in(dir.filePath("out.json").toStdString(), std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  run.document = text.str();
  return run;
}

// A module, Quest_a with id 5, whose short Enum name takes the module prefix and whose Cnum name
// is already full.
constexpr const char* kModule =
    R"({"module": "Quest_a", "id": 5, "actions": [], "Enum": {"LOCAL": 1},)"
    R"( "Cnum": {"Other.KIND": 2}})";
constexpr const char* kConstantsOnly = R"({"Enum": {"Free.STATE": 3}, "Cnum": {"Free.EVERY": -1}})";

TEST(AssembleProtocol, ConstantsKeepFullNamesAndTheLookupFindsThem) {
  const ToolRun run = Assemble({kModule, kConstantsOnly});
  ASSERT_EQ(run.exit_code, 0) << run.errors;
  JsonValue document;
  ASSERT_TRUE(JsonParse(document, run.document)) << run.document;
  ProtocolDefinitions defs;
  LoadProtocolTables(defs, document);
  // The short name LOCAL is found under the module's prefix.
  EXPECT_EQ(EnumConstant(defs, "Quest_a.LOCAL"), 1);
  EXPECT_EQ(CnumConstant(defs, "Other.KIND"), 2);
  EXPECT_EQ(EnumConstant(defs, "Free.STATE"), 3);
  EXPECT_EQ(CnumConstant(defs, "Free.EVERY"), -1);
  // Constants appear in source order, module first.
  EXPECT_EQ(JsonMemberNames(defs.Enum), (std::vector<std::string>{"Quest_a.LOCAL", "Free.STATE"}));
  EXPECT_EQ(JsonMemberNames(defs.Cnum), (std::vector<std::string>{"Other.KIND", "Free.EVERY"}));
  // A source of constants adds no module.
  EXPECT_EQ(JsonMemberNames(defs.Mod), (std::vector<std::string>{"5", "Quest_a"}));
}

TEST(AssembleProtocol, RefusesSourcesWhoseConstantsCannotBeNamed) {
  const struct {
    const char* name;
    std::vector<std::string> sources;
    const char* error;
  } cases[] = {
      {"short name without a module", {R"({"Cnum": {"EVERY": -1}})"}, "needs full constant names"},
      {"nothing before the dot", {R"({"Cnum": {".EVERY": -1}})"}, "a prefix and a name"},
      {"nothing after the dot",
       {R"({"module": "Quest_a", "id": 5, "Enum": {"Other.": 1}})"},
       "a prefix and a name"},
      {"one name in both tables",
       {kConstantsOnly, R"({"Enum": {"Free.EVERY": 4}})"},
       "Free.EVERY: constant defined twice"},
      {"a full name that a module already gives",
       {kModule, R"({"Enum": {"Quest_a.LOCAL": 1}})"},
       "Quest_a.LOCAL: constant defined twice"},
      {"a value that is no integer", {R"({"Cnum": {"Free.EVERY": "-1"}})"}, "no integer"},
      {"an id without a module", {R"({"id": 5, "actions": []})"}, "needs \"module\" and \"id\""},
      {"neither module nor constants", {"{}"}, "holds neither a module nor constants"},
  };
  // Each case runs in its own temporary directory; SCOPED_TRACE names the case in any failure.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ToolRun run = Assemble(c.sources);
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_NE(run.errors.find(c.error), std::string::npos) << run.errors;
    EXPECT_EQ(run.document, "");
  }
}

}  // namespace
}  // namespace protocol
