/*
 * Checks one default parse: multiplication binds first, so 1+2*3 gives 7.
 */
#include "expression_parser.h"

#include <gtest/gtest.h>

TEST(Smoke, Adds) {
  vorl::expr::TExpressionParser p;
  EXPECT_EQ(p.GetResults(p.AddExpression("1+2*3")), 7);
}
