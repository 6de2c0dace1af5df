// A file read whole into a buffer of the size its stamp gave, whatever the
// file holds by the time it is read: more, less, or past the limit; and a
// whole file read by its path.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "kit/foundation/FileBytes.h"
#include "kit/foundation/FileIO.h"
#include "kit/foundation/Sandbox.h"
#include "tests/support/FoundationFixture.h"

namespace {

class FileBytesTest : public kit::testsupport::FoundationTest {
protected:
    // The file holding `text`, open for reading.
    int openWith(const std::string& text) {
        const std::string path = kit::Sandbox::documentPath("bytes.bin");
        EXPECT_TRUE(kit::file::writeAtomically(path, text));
        fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        EXPECT_GE(fd_, 0);
        return fd_;
    }
    void TearDown() override {
        if (fd_ >= 0) ::close(fd_);
        kit::testsupport::FoundationTest::TearDown();
    }
    int fd_ = -1;
};

std::string pattern(std::size_t n) {
    std::string s;
    for (std::size_t i = 0; i < n; ++i) s.push_back(char('a' + i % 26));
    return s;
}

TEST_F(FileBytesTest, AWholeReadHoldsWhatTheFileHoldsUpToOneByteMoreThanTheLimit) {
    struct Case {
        std::size_t fileBytes, sizeHint, limit, expected;
    };
    const Case cases[] = {
        {0, 0, 100, 0},         // empty
        {10, 10, 100, 10},      // as its stamp said
        {5000, 10, 100000, 5000},  // grew after the stamp: the buffer grows
        {10, 5000, 100000, 10},    // shrank after the stamp
        {300, 300, 100, 101},      // longer than the limit: one byte more shows it
        {300, 10, 100, 101},
    };
    for (const Case& c : cases) {
        const std::string text = pattern(c.fileBytes);
        auto bytes = kit::FileBytes::read(openWith(text), c.sizeHint, c.limit);
        ::close(fd_);
        fd_ = -1;
        ASSERT_TRUE(bytes) << c.fileBytes << " bytes, hint " << c.sizeHint;
        EXPECT_EQ(bytes->view(), std::string_view(text).substr(0, c.expected))
            << c.fileBytes << " bytes, hint " << c.sizeHint;
    }
}

TEST_F(FileBytesTest, TheStartOfAFileIsReadFromItsBeginningWhereverTheOffsetStands) {
    const int fd = openWith("hello world");
    char skip[6];
    ASSERT_EQ(::read(fd, skip, sizeof skip), 6);
    EXPECT_EQ(kit::FileBytes::readStart(fd, 5)->view(), "hello");
    EXPECT_EQ(kit::FileBytes::readStart(fd, 100)->view(), "hello world");
    EXPECT_FALSE(kit::FileBytes::readStart(-1, 5));
    EXPECT_FALSE(kit::FileBytes::read(-1, 5, 100));
    // Text made in memory is its own bytes.
    EXPECT_EQ(kit::FileBytes(std::string("made")).view(), "made");
    EXPECT_EQ(kit::FileBytes().size(), 0u);
}

// A whole file by its path: every byte as it is, whatever the file's size
// says (a file of the process folder says none), and nothing for what is
// not a readable file.
TEST_F(FileBytesTest, AFileReadByItsPathHoldsEveryByteItHolds) {
    std::string bytes;
    for (std::size_t i = 0; i < 200000; ++i) bytes.push_back(char(i * 31 % 256));
    const std::string path = kit::Sandbox::documentPath("whole.bin");
    ASSERT_TRUE(kit::file::writeAtomically(path, bytes));
    EXPECT_EQ(kit::file::read(path), bytes);
    ASSERT_TRUE(kit::file::writeAtomically(path, ""));
    EXPECT_EQ(kit::file::read(path), "");

    auto status = kit::file::read("/proc/self/status");
    ASSERT_TRUE(status);
    EXPECT_NE(status->find("Pid:\t" + std::to_string(::getpid()) + "\n"), std::string::npos) << *status;

    EXPECT_FALSE(kit::file::read(kit::Sandbox::documentPath("missing.bin")));
    EXPECT_FALSE(kit::file::read(kit::Sandbox::documentPath("")));
}

}  // namespace
