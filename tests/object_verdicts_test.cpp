// Verdicts on the ways real projects reach code through objects: members of
// the project's own user controls called through control instances,
// late-bound calls, interfaces of libraries, controls named in other
// controls' properties and the like. Each fixture project holds an
// Expected.verdicts file with the verdict of every one of its items, in the
// generator's format; the analysis must agree with each and find no item
// the file leaves out.
#include <gtest/gtest.h>

#include <string>

#include "analysed_project.h"
#include "generator.h"
#include "verdict_check.h"

namespace tlx {

namespace {

struct VerdictCase {
  const char* Dir;      // under tests/fixtures/objects
  const char* Project;  // the project file in it
  const char* Keep = "";  // a keep list in it, given as --keep gives it
};

class ObjectVerdictsTest : public test::AnalysedProjectFixture, public ::testing::WithParamInterface<VerdictCase> {};

TEST_P(ObjectVerdictsTest, EveryItemGetsItsExpectedVerdict) {
  const std::string dir = std::string("tests/fixtures/objects/") + GetParam().Dir + "/";
  if (*GetParam().Keep != '\0') app.command_line.Keep = test::SourcePath(dir + GetParam().Keep);
  Analyse(dir + GetParam().Project);
  const gen::Verdicts expected = gen::ReadVerdicts(test::SourcePath(dir + "Expected.verdicts"));
  const gen::FoundVerdicts found = gen::VerdictsOf(project, tables);
  for (const std::string& line : gen::Disagreements(expected, found)) ADD_FAILURE() << line;
  for (const auto& [key, verdicts] : found)
    if (!expected.contains(key)) ADD_FAILURE() << key << " has no expected verdict (the analysis says " << verdicts[0] << ")";
}

INSTANTIATE_TEST_SUITE_P(Fixtures, ObjectVerdictsTest,
                         ::testing::Values(VerdictCase{"usercontrol", "Proj.vbp"},
                                           VerdictCase{"enumshadow", "Shadow.vbp"},
                                           VerdictCase{"implements", "Impl.vbp"},
                                           VerdictCase{"eventtypes", "Events.vbp"},
                                           VerdictCase{"controlprops", "Props.vbp"},
                                           VerdictCase{"latebound", "Late.vbp"},
                                           VerdictCase{"newtype", "NewType.vbp"},
                                           VerdictCase{"server", "Server.vbp"},
                                           VerdictCase{"keep", "Keep.vbp", "keep.lst"},
                                           VerdictCase{"formargs", "FormArgs.vbp"},
                                           VerdictCase{"handover", "HandOver.vbp"},
                                           VerdictCase{"brackets", "Brackets.vbp"},
                                           VerdictCase{"ccnot", "CcNot.vbp"},
                                           VerdictCase{"typeof", "TypeOf.vbp"},
                                           VerdictCase{"proppage", "Player.vbp"},
                                           VerdictCase{"fixpoint", "Fixpoint.vbp"},
                                           VerdictCase{"defaultmember", "Default.vbp"}),
                         [](const auto& info) { return std::string(info.param.Dir); });

// The files of two of those projects: a class named only after TypeOf ...
// Is is used; one named only as the type of an unreferenced variable is not.
class ObjectFileVerdictsTest : public test::AnalysedProjectFixture {
 protected:
  std::int32_t FileCount(const std::string& name) const {
    for (int f = 1; f <= project.CodeFileCount; ++f)
      if (project.Entries[f].ObjectName == name) return project.Entries[f].RefCount;
    ADD_FAILURE() << "no file " << name;
    return 0;
  }
};

TEST_F(ObjectFileVerdictsTest, TypeOfNamesTheClassAndDeadDeclarationsNameNothing) {
  Analyse("tests/fixtures/objects/typeof/TypeOf.vbp");
  EXPECT_NE(FileCount("Circle"), 0);
  EXPECT_NE(FileCount("Shape"), 0);
  Analyse("tests/fixtures/objects/fixpoint/Fixpoint.vbp");
  EXPECT_EQ(FileCount("Helper"), 0);
}

}  // namespace

}  // namespace tlx
