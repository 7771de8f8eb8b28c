/*
 * One static output carries the trace from StartTrace through WriteTrace to FinishTrace, and its
 * Fd tells whether a trace is open.
 */
#include "trace_file.h"

#include "line_output.h"
#include "run_failure.h"
#include "state_trace.h"

static LineOutput TraceFile;
static std::string TraceLine;  // kept from frame to frame, so that it is not allocated again

bool StartTrace(const std::string& path, bool live, std::string* error)
{
    std::string reason;
    if (!OpenLineOutput(&TraceFile, path, live, &reason)) {
        *error = "cannot create the trace file " + path + ": " + reason;
        return false;
    }
    return true;
}

bool TraceStarted()
{
    return TraceFile.Fd >= 0;
}

void WriteTrace(int32_t frame)
{
    // Leaves before the line is made, so a closed or failed trace costs no formatting.
    if (TraceFile.Fd < 0 || TraceFile.Failed)
        return;
    // AppendTraceLine adds to what is there: without this, frame 1 would write frame 0's line
    // again.
    TraceLine.clear();
    AppendTraceLine(&TraceLine, frame);
    std::string reason;
    if (!WriteLines(&TraceFile, TraceLine.data(), TraceLine.size(), &reason))
        OutputFailed("the trace", TraceFile, reason);
}

void FinishTrace()
{
    CloseOutput(&TraceFile, "the trace");
}

void FinishTraceNow()
{
    // Unlike FinishTrace, this neither closes the output nor reports a failure.
    FlushLineOutputNow(&TraceFile);
}
