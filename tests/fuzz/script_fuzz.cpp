// The replay tool's input script parser: whatever the text, it is taken or
// refused with a short message naming a line.
#include "input_script.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<ScriptStep> steps;
    ScriptError error;
    if (ParseInputScript(std::string((const char*)data, size), &steps, &error)) {
        for (size_t i = 1; i < steps.size(); i++)
            if (steps[i].Frame <= steps[i - 1].Frame)
                abort();
    } else if (error.Line < 1 || error.Message.empty() || error.Message.size() > 512) {
        abort();
    }
    return 0;
}
