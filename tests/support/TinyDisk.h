#pragma once

#include <QString>

#include <functional>

// Runs `work` in a forked child with a 64 KiB tmpfs mounted at `folder` in a mount namespace of
// its own, as on a full disk. Returns the child's exit code (work's result), or -1 when it
// crashed, or 77 when this machine allows no private mount (not root, no namespaces).
int runOnTinyDisk(const QString& folder, const std::function<int()>& work);
constexpr int kNoTinyDisk = 77;
