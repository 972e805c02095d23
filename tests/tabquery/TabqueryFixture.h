/*
 * Gives each test a new folder and an empty list of recorded message boxes, and removes both
 * afterwards. A test normally calls Connect, which writes a table file and returns a database
 * number over it, then runs statements and compares Shown with Text. The box list is shared by the
 * whole process, hence the clearing on both sides. Databases are not closed here: whoever calls
 * Connect passes the number to DELETEDB.
 */
#pragma once

// A temporary folder for table files and the message boxes shown while a test runs.

#include "hostapi/platform/MessageBox.h"
#include "tabquery/Messages.h"
#include "tabquery/tabquery.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

class TabqueryTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/tabquery-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        velmar::platform::SetMessageBoxEcho(false);
        velmar::platform::ClearMessageBoxes();
    }
    void TearDown() override {
        std::system(("rm -rf '" + folder + "'").c_str());
        velmar::platform::ClearMessageBoxes();
    }

    std::string Write(const std::string& name, const std::string& content) const {
        const std::string path = folder + "/" + name;
        // The unnamed stream is closed at the end of this statement, so the content is in the file
        // before the path is returned.
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }
    // A file that cannot be opened reads as empty text; Exists tells the two apart.
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream content;
        content << in.rdbuf();
        return content.str();
    }
    static bool Exists(const std::string& path) {
        struct stat info;
        return stat(path.c_str(), &info) == 0;
    }
    // Texts of the boxes shown since the last call.
    static std::vector<std::string> Shown() {
        std::vector<std::string> texts;
        for (const auto& box : velmar::platform::RecordedMessageBoxes()) texts.push_back(box.text);
        velmar::platform::ClearMessageBoxes();
        return texts;
    }
    static std::string Text(unsigned id) { return tabquery::MessageText(id); }

    // A connected text-table database over a new file.
    int Connect(const std::string& content, const std::string& name = "t.txt") {
        const int db = CREATEDB("TXT_DB");
        EXPECT_NE(db, 0);
        // EXPECT and not ASSERT, because ASSERT can be used just in functions that return void.
        EXPECT_EQ(CONNECTDB(db, Write(name, content).c_str()), 1);
        return db;
    }

    std::string folder;
};
