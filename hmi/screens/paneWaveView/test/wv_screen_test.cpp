#include <gtest/gtest.h>
TEST(Placeholder, Screen) {}
