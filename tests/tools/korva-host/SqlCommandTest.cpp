#include "tools/korva-host/SqlCommand.h"

#include <gtest/gtest.h>

namespace korva::host {
namespace {

TEST(SqlCommandTest, NumbersArePrintedPlain) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {30, "30"}, {2.5, "2.5"}, {0.5, "0.5"}, {-0.25, "-0.25"}, {0.1 + 0.2, "0.3"}, {1234567.891, "1234567.891"},
        {-1e-7, "-0.0000001"}, {1e20, "100000000000000000000"}, {0, "0"}, {123456789012345678.0, "123456789012346000"},
    };
    for (const auto& c : cases) EXPECT_EQ(SqlCommand::plainNumber(c.value).toStdString(), c.text) << c.value;
}

}  // namespace
}  // namespace korva::host
