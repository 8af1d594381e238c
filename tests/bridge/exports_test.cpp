// The built library exports every entry point of the bridge, and nothing else.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

// Takes one name per line, skipping blank lines and those starting with '#'. An unreadable file
// fails the test but still returns an empty list.
std::vector<std::string> ReadNames(const char *path)
{
    std::ifstream in(path);
    EXPECT_TRUE(in) << path;
    std::vector<std::string> names;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line[0] != '#') {
            names.push_back(line);
        }
    }
    return names;
}

// Joins the three lists without removing duplicates, so that the count test can find them.
std::vector<std::string> AllNames()
{
    std::vector<std::string> names = ReadNames(FORWARDING_NAMES);
    for (const char *list : {FORWARDING_ADDITIONS, HAND_WRITTEN_NAMES}) {
        const std::vector<std::string> more = ReadNames(list);
        names.insert(names.end(), more.begin(), more.end());
    }
    return names;
}

class Exports : public testing::Test {
protected:
    void SetUp() override
    {
        // RTLD_NOW resolves every function reference at load, so an unresolved one fails here.
        library = dlopen(QUILLON_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(library, nullptr) << dlerror();
    }
    void TearDown() override
    {
        // TearDown runs even when the assertion in SetUp failed, so the handle may be null.
        if (library != nullptr) {
            dlclose(library);
        }
    }
    void *library = nullptr;
};

TEST_F(Exports, NameListsHoldTheWholeFamily)
{
    // The counts are pinned: adding or removing a name in either list means changing its number
    // here.
    EXPECT_EQ(ReadNames(FORWARDING_NAMES).size(), 467u);
    EXPECT_EQ(ReadNames(FORWARDING_ADDITIONS).size(), 14u);
    const std::vector<std::string> names = AllNames();
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size())
        << "a name is listed twice";
}

TEST_F(Exports, EveryEntryPointResolves)
{
    // Gathers all the failures so that one run reports every missing name.
    std::vector<std::string> missing;
    for (const std::string &name : AllNames()) {
        if (dlsym(library, name.c_str()) == nullptr) {
            missing.push_back(name);
        }
    }
    EXPECT_TRUE(missing.empty()) << "missing: " << testing::PrintToString(missing);
}

TEST_F(Exports, NothingButTheEntryPointsIsExported)
{
    const std::string command = std::string("nm -D --defined-only ") + QUILLON_LIBRARY;
    FILE *pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::set<std::string> exported;
    char address[64], kind[8], name[256];
    // Each line of a defined symbol has an address, a type letter and a name. The widths leave
    // room for the terminating zero.
    while (std::fscanf(pipe, "%63s %7s %255s", address, kind, name) == 3) {
        exported.insert(name);
    }
    // Without this check, a failed nm could pass for a library with few exports.
    ASSERT_EQ(pclose(pipe), 0);
    const std::vector<std::string> names = AllNames();
    const std::set<std::string> expected(names.begin(), names.end());
    std::vector<std::string> extra;
    for (const std::string &symbol : exported) {
        if (expected.count(symbol) == 0) {
            extra.push_back(symbol);
        }
    }
    EXPECT_TRUE(extra.empty()) << "unexpected exports: " << testing::PrintToString(extra);
    // What remains after the extras must be the full expected set. This also catches a name that
    // dlsym finds only in one of the library's dependencies.
    EXPECT_EQ(exported.size() - extra.size(), expected.size());
}

}  // namespace
