#pragma once

#include <functional>

// Runs `work` in a forked child whose files may grow to at most `maxFileBytes`, as on a full
// disk. Returns the child's exit code (work's result: 0 for success), or -1 when it crashed.
int runWithFileSizeLimit(long maxFileBytes, const std::function<int()>& work);
