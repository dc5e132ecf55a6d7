// The reports of the sample project, byte for byte, against the reviewed
// copies in tests/golden: with the default options, with every section on,
// and with every section on in the compact form. The report's time and the
// files' dates are fixed and the sample's directory is written as $SAMPLE
// in the copies; every other byte is compared.
//
// After a deliberate change to the report, run the test with
// TLX_UPDATE_GOLDEN=1 to write the new reports over the copies, and review
// the difference before committing it.
#include <gtest/gtest.h>

#include <cstdlib>

#include "analysed_project.h"
#include "reports/report_composer.h"
#include "text/vb_date.h"

namespace tlx {

namespace {

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
    text.replace(at, from.size(), to);
  return text;
}

class SampleReportTest : public test::AnalysedProjectFixture {
 protected:
  void SetUp() override {
    test::AnalysedProjectFixture::SetUp();
    Analyse("examples/sample/Sample.vbp");
    // The dates the command-line test gives its copy of the sample.
    for (ProjectFile& f : project.Entries)
      if (!f.Spec.FileName.empty()) f.Spec.Modified = VbDate(test::SampleFileTime(f.Spec.FileName));
    project.Spec.Modified = VbDate(test::SampleFileTime(project.Spec.FileName));
  }

  void ExpectGolden(const std::string& name) {
    const std::string path = dir / name;
    ASSERT_TRUE(ComposeReport(app, host, project, tables, path, test::EveningOf11Dec98()));
    const std::string report = Replaced(test::ReadFile(path), test::SourcePath("examples/sample"), "$SAMPLE");
    const std::string golden_path = test::SourcePath("tests/golden/" + name);
    if (const char* update = std::getenv("TLX_UPDATE_GOLDEN"); update && std::string(update) == "1")
      test::WriteFile(golden_path, report);
    const std::string golden = test::ReadFile(golden_path);
    ASSERT_FALSE(golden.empty()) << golden_path;
    EXPECT_EQ(report, golden);
  }

  // Every section, every item listed, every cross-reference.
  void EverySection() {
    Options& o = app.options;
    o.ProjectFileSummary = o.ProjectFileDetails = 1;
    o.ProjectSection = 2 | 4 | 8 | 16;
    o.ModuleSection = o.LocalSection = 1 | 2 | 4 | 8 | 16;
    for (auto& kind : o.ReportItems.Cells)
      for (auto& scope : kind) scope.fill(3);
    for (auto& kind : o.CrossReference.Cells)
      for (auto& scope : kind) scope.fill(-1);
  }
};

}  // namespace

TEST_F(SampleReportTest, MatchesTheReviewedReport) { ExpectGolden("Sample.txt"); }

TEST_F(SampleReportTest, EverySectionMatchesTheReviewedReport) {
  EverySection();
  ExpectGolden("SampleAll.txt");
}

TEST_F(SampleReportTest, CompactMatchesTheReviewedReport) {
  EverySection();
  app.options.Compact = 1;
  ExpectGolden("SampleCompact.txt");
}

}  // namespace tlx
