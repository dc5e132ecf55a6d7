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

// The last code of each kind stays below the next kind's range, and an index
// past it is refused instead of being read as an item of the next kind.
TEST(NameTables, ItemTypeCodesStayInTheirKindsRange) {
  const DataTypeCode bases[] = {dtTypeDefBase, dtEnumBase, dtObjectBase, dtExternalClassBase};
  EXPECT_GT(ItemTypeCode(dtTypeDefBase, 1), dtAny);
  for (std::size_t i = 0; i + 1 < std::size(bases); ++i)
    EXPECT_LT(ItemTypeCode(bases[i], kItemTypeRange - 1), ItemTypeCode(bases[i + 1], 1));
  for (DataTypeCode base : bases) EXPECT_THROW(ItemTypeCode(base, kItemTypeRange), std::length_error);
}

}  // namespace tlx
