// Compares two input records field by field (never their padding bytes, which
// copies need not carry), naming every field that differs.
#pragma once

#include "input/input.h"

#include <gtest/gtest.h>

#include <sstream>

// Each member is listed by hand, so one added to InputRecord must be added here too, or a
// difference in it goes unnoticed. Use it inside EXPECT_TRUE, which prints the message on failure,
// for example "input records differ: MouseX 10 vs 12;".
inline ::testing::AssertionResult SameInput(const InputRecord& a, const InputRecord& b)
{
    std::ostringstream differ;
    // Widening to 64 bits lets signed and unsigned 32-bit values share one helper without
    // changing: -1 and 0xFFFFFFFF stay different.
    auto field = [&](const char* name, int64_t x, int64_t y) {
        if (x != y)
            differ << " " << name << " " << x << " vs " << y << ";";
    };
    field("KeyDownParam", a.KeyDownParam, b.KeyDownParam);
    field("CharCode", a.CharCode, b.CharCode);
    field("CharArrived", a.CharArrived, b.CharArrived);
    field("MouseX", a.MouseX, b.MouseX);
    field("MouseY", a.MouseY, b.MouseY);
    field("LeftButton", a.LeftButton, b.LeftButton);
    field("RightButton", a.RightButton, b.RightButton);
    field("LeftDoubleClick", a.LeftDoubleClick, b.LeftDoubleClick);
    field("RightDoubleClick", a.RightDoubleClick, b.RightDoubleClick);
    field("LeftPress.x", a.LeftPress.x, b.LeftPress.x);
    field("LeftPress.y", a.LeftPress.y, b.LeftPress.y);
    field("LeftRelease.x", a.LeftRelease.x, b.LeftRelease.x);
    field("LeftRelease.y", a.LeftRelease.y, b.LeftRelease.y);
    field("RightPress.x", a.RightPress.x, b.RightPress.x);
    field("RightPress.y", a.RightPress.y, b.RightPress.y);
    field("RightRelease.x", a.RightRelease.x, b.RightRelease.x);
    field("RightRelease.y", a.RightRelease.y, b.RightRelease.y);
    field("JoyX", a.JoyX, b.JoyX);
    field("JoyY", a.JoyY, b.JoyY);
    field("JoyLeft", a.JoyLeft, b.JoyLeft);
    field("JoyRight", a.JoyRight, b.JoyRight);
    field("JoyUp", a.JoyUp, b.JoyUp);
    field("JoyDown", a.JoyDown, b.JoyDown);
    // The temporary string with the name lives until the call returns, which is long enough
    // because field does not keep the pointer.
    for (int i = 0; i < 11; i++)
        field(("JoyButtons[" + std::to_string(i) + "]").c_str(), a.JoyButtons[i], b.JoyButtons[i]);
    // A mismatch writes at least its name, so empty text means that no listed field differed.
    if (differ.str().empty())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "input records differ:" << differ.str();
}
