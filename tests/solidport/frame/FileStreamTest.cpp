#include "solidport/frame/FileStream.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

class FrameFileStream : public testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("velmar_filestream_" + std::to_string(getpid()) + "_" +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string Path(const char* name) const { return (dir_ / name).string(); }
    static std::string Bytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::filesystem::path dir_;
};

TEST_F(FrameFileStream, TextFormStoresCrLfAndReadsLf) {
    FileStream out;
    out.open(Path("t.txt").c_str(), std::ios::out | std::ios::trunc);
    ASSERT_TRUE(out.is_open());
    out << "a\nb\n" << 12;
    out.close();
    EXPECT_FALSE(out.fail());
    EXPECT_EQ(Bytes(Path("t.txt")), "a\r\nb\r\n12");

    FileStream in;
    in.open(Path("t.txt").c_str(), std::ios::in | std::ios::ate);
    EXPECT_EQ(static_cast<long>(in.tellg()), 8); // the file's length
    in.seekg(0);
    std::string a, b;
    int n = 0;
    std::getline(in, a);
    std::getline(in, b);
    in >> n;
    EXPECT_EQ(a, "a");
    EXPECT_EQ(b, "b");
    EXPECT_EQ(n, 12);
}

TEST_F(FrameFileStream, BinaryFormAndLoneCarriageReturnsKeepTheirBytes) {
    std::ofstream(Path("b.bin"), std::ios::binary) << "x\ry\r\r\nz\r";
    FileStream in;
    in.open(Path("b.bin").c_str(), std::ios::in);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "x\ry\r\nz\r");

    FileStream bin;
    bin.open(Path("b.bin").c_str(), std::ios::in | std::ios::binary);
    std::stringstream raw;
    raw << bin.rdbuf();
    EXPECT_EQ(raw.str(), "x\ry\r\r\nz\r");
}

// The file is read in blocks of 64 KiB: a CR LF pair, a lone CR and a CR before a pair split by a
// block's end read as they do within a block.
TEST_F(FrameFileStream, CarriageReturnsAtTheEndsOfReadBlocks) {
    constexpr std::size_t block = 1 << 16;
    std::string bytes(4 * block, 'a');
    bytes[block - 1] = '\r', bytes[block] = '\n';
    bytes[2 * block - 1] = '\r', bytes[2 * block] = 'y';
    bytes[3 * block - 2] = '\r', bytes[3 * block - 1] = '\r', bytes[3 * block] = '\n';
    bytes += "\r\nend\r";
    std::ofstream(Path("t.txt"), std::ios::binary) << bytes;
    // What text form means: every CR LF pair a line feed, every other byte as it is.
    std::string expected;
    for (std::size_t i = 0; i < bytes.size(); ++i)
        if (!(bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')) expected += bytes[i];
    FileStream in;
    in.open(Path("t.txt").c_str(), std::ios::in);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), expected);
}

// Output goes out through a buffer of 64 KiB: line feeds at its end, and lines longer than it,
// are stored as CR LF all the same.
TEST_F(FrameFileStream, LineFeedsAtTheEndsOfWrittenBlocks) {
    constexpr std::size_t block = 1 << 16;
    std::string text(3 * block + 5, 'a');
    for (std::size_t at : {block - 2, block - 1, block, 2 * block - 1, 2 * block + 7, 3 * block + 4})
        text[at] = '\n';
    std::string expected;
    for (const char c : text) expected += c == '\n' ? std::string("\r\n") : std::string(1, c);
    FileStream out;
    out.open(Path("t.txt").c_str(), std::ios::out | std::ios::trunc);
    out << text.substr(0, block + 3);
    out.flush();
    out << text.substr(block + 3);
    out.close();
    EXPECT_FALSE(out.fail());
    EXPECT_EQ(Bytes(Path("t.txt")), expected);
}

TEST_F(FrameFileStream, FailuresShowInTheStreamState) {
    FileStream missing;
    missing.open(Path("none/x").c_str(), std::ios::in);
    EXPECT_TRUE(missing.fail());
    EXPECT_FALSE(missing.is_open());

    FileStream folder;
    folder.open(dir_.c_str(), std::ios::in);
    EXPECT_TRUE(folder.fail());

    FileStream full;
    full.open("/dev/full", std::ios::out);
    ASSERT_TRUE(full.is_open());
    full << std::string(100, 'x');
    full.close();
    EXPECT_TRUE(full.fail());
}

} // namespace
