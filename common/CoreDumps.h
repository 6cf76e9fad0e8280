#pragma once

// Keeps the process from ever writing a core file: the start and web passwords are in its
// memory once read. Call it first thing in main, before any secret is read. True when both the
// core-file limit is 0 and the process is marked not dumpable.
bool disableCoreDumps();
