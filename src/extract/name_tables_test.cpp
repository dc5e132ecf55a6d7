#include "extract/name_tables.h"

#include <gtest/gtest.h>

namespace tlx {

TEST(NameTables, AppendKeepsTheCountInStep) {
  Project project;
  NameTables tables;
  EXPECT_EQ(Append(tables.ConstantTable, project, icConstants), 1);
  EXPECT_EQ(Append(tables.ConstantTable, project, icConstants), 2);
  EXPECT_EQ(project.ItemCounts[icConstants], 2);
  EXPECT_EQ(CountOf(tables.ConstantTable), 2);
  EXPECT_EQ(CountOf(tables.VariableTable), 0);
}

TEST(NameTables, PerFileIndexIsOneBasedBothWays) {
  PerFileIndex index;
  index.Reset(3);
  index.Add(2, 17);
  index.Add(2, 40);
  EXPECT_EQ(index.Count(1), 0);
  EXPECT_EQ(index.Count(2), 2);
  EXPECT_EQ(index.At(2, 2), 40);
}

}  // namespace tlx
