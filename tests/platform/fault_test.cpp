// The fault table: every fault point the code checks is listed, names follow
// service.Call[.variant], and a name that is not listed stops the process.
#include "fault.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace {

// The std::string on the left makes this a comparison of contents, whatever the case or spelling:
// ddraw.GetDc does not match ddraw.GetDC.
bool Listed(const std::string& name)
{
    for (const FaultPoint& point : FaultPoints)
        if (name == point.Name)
            return true;
    return false;
}

TEST(FaultTable, NamesAreServiceCallAndVariantAndUnique)
{
    // regex_match must cover the whole name, so ddraw.GetDC passes, while a digit, an underscore
    // or a fourth part fails.
    std::regex scheme("[a-z]+\\.[A-Za-z]+(\\.[A-Za-z]+)?");
    std::set<std::string> seen;
    for (const FaultPoint& point : FaultPoints) {
        EXPECT_TRUE(std::regex_match(point.Name, scheme)) << point.Name;
        EXPECT_TRUE(seen.insert(point.Name).second) << point.Name << " twice";
        EXPECT_GT(strlen(point.Effect), 0u) << point.Name;
    }
}

TEST(FaultTable, EveryCheckedNameIsListedAndEveryListedNameChecked)
{
    // A listed name checked only in a source outside this array counts as never checked, so extend
    // the array with the code.
    const char* files[] = {"platform/ddraw.cpp", "platform/dinput.cpp", "platform/dsound.cpp",
                           "platform/files.cpp", "platform/window.cpp", "sound/sound.cpp"};
    // Finds only calls with a literal name and no space after the parenthesis; group 1 is the
    // name.
    std::regex check("FaultFires\\(\"([^\"]+)\"\\)");
    std::set<std::string> checked;
    for (const char* file : files) {
        std::ifstream in(std::string(KELMAR_SOURCE_DIR) + "/" + file);
        ASSERT_TRUE(in) << file;
        std::stringstream text;
        text << in.rdbuf();
        // The regex iterators point into this string, so it has to outlive the loop.
        std::string source = text.str();
        for (std::sregex_iterator i(source.begin(), source.end(), check), end; i != end; ++i) {
            EXPECT_TRUE(Listed((*i)[1])) << (*i)[1] << " in " << file;
            checked.insert((*i)[1]);
        }
    }
    for (const FaultPoint& point : FaultPoints)
        EXPECT_EQ(checked.count(point.Name), 1u) << point.Name << " is listed but never checked";
}

TEST(FaultTable, UnlistedNameStopsTheProcess)
{
    // This style starts the test program afresh for each death test instead of continuing in a
    // bare fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(FaultArm("ddraw.Lock.lots"), "ddraw.Lock.lots\" is not in FaultPoints");
    EXPECT_DEATH(
        {
            FaultArm("ddraw.GetDC");
            FaultFires("ddraw.GetDc");
        },
        "ddraw.GetDc\" is not in FaultPoints");
}

TEST(FaultTable, ArmedCallFailsAfterSkipForCount)
{
    // Count 2, skip 1: the first call passes, the next two fail and the fourth passes again.
    FaultArm("ddraw.GetDC", 2, 1);
    EXPECT_FALSE(FaultFires("ddraw.GetDC"));
    EXPECT_TRUE(FaultFires("ddraw.GetDC"));
    EXPECT_TRUE(FaultFires("ddraw.GetDC"));
    EXPECT_FALSE(FaultFires("ddraw.GetDC"));
    EXPECT_FALSE(FaultFires("ddraw.IsLost"));
    FaultClearAll();
}

}  // namespace
