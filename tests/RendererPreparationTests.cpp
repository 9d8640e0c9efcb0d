// The preparation helper's arguments, as the game gives them and as anything else might.
#include "app/RendererPreparation.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

struct PassesCase {
    const char* argument;
    std::optional<int> passes;
};

void PrintTo(const PassesCase& c, std::ostream* out)
{
    *out << '"' << c.argument << '"';
}

class PassesArgument : public ::testing::TestWithParam<PassesCase> {};

TEST_P(PassesArgument, IsAWholeNumberOfPassesOrRefused)
{
    EXPECT_EQ(RendererPreparation::parsePasses(GetParam().argument), GetParam().passes) << GetParam().argument;
}

INSTANTIATE_TEST_SUITE_P(
    Helper, PassesArgument,
    ::testing::Values(PassesCase{"1", 1}, PassesCase{"3", PREPARATION_PASSES}, PassesCase{"0", std::nullopt},
                      PassesCase{"4", std::nullopt}, PassesCase{"-1", std::nullopt}, PassesCase{"", std::nullopt},
                      PassesCase{"2x", std::nullopt}, PassesCase{" 2", std::nullopt}, PassesCase{"+2", std::nullopt},
                      // Past what an int holds: refused, never wrapped into a small count.
                      PassesCase{"4294967297", std::nullopt}, PassesCase{"99999999999999999999", std::nullopt}));

}  // namespace
