// A test with a private folder for runs of kelmar-replay.
#pragma once

#include "replay_run.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

// Holds the folder the derived test's SetUp makes; removes it afterwards.
class ReplayFolderTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // A failed test leaves its folder (traces, pictures) for a person to look at.
        if (HasFailure())
            printf("files kept in %s\n", Folder.c_str());
        else
            RemoveFolder(Folder);
    }
    // The path of a file in the folder.
    std::string Path(const std::string& name) const { return Folder + "/" + name; }

    std::string Folder;
};
