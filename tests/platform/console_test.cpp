#include "platform/console.h"

#include <gtest/gtest.h>

TEST(TextConsole, WritingTheLastColumnWrapsToTheNextRow) {
  TextConsole c;
  c.GotoXY(80, 1);
  c.Write("ab");
  EXPECT_EQ(c.At(80, 1).ch, 'a');
  EXPECT_EQ(c.At(1, 2).ch, 'b');
  EXPECT_EQ(c.WhereX(), 2);
  EXPECT_EQ(c.WhereY(), 2);
}
