#include "common/CoreDumps.h"

#include <gtest/gtest.h>

#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// In a child, so that the test process itself stays debuggable.
TEST(CoreDumps, AreOffAndTheProcessIsNotDumpable) {
    const pid_t child = fork();
    if (child == 0) {
        if (!disableCoreDumps())
            _exit(1);
        rlimit limit{};
        getrlimit(RLIMIT_CORE, &limit);
        if (limit.rlim_cur != 0 || limit.rlim_max != 0)
            _exit(2);
        _exit(prctl(PR_GET_DUMPABLE) == 0 ? 0 : 3);
    }
    int status = -1;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

} // namespace
