#pragma once
// A test of the demo shell inside the app test's environment: each command
// is run as a person types it and must be taken.

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "demo/DemoShell.h"
#include "tests/src/app/AppTest.h"

namespace client {

class ShellAppTest : public testsupport::AppTest {
protected:
    std::unique_ptr<DemoShell> shell;

    void TearDown() override {
        shell.reset();
        AppTest::TearDown();
    }
    std::string run(const std::string& line) {
        std::ostringstream out;
        EXPECT_EQ(shell->execute(line, out), DemoShell::Outcome::Done) << line << "\n" << out.str();
        return out.str();
    }
};

}  // namespace client
