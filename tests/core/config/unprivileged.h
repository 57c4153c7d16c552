#pragma once
// File access rules do not bind root, and the tests may run as root (CI does).
// A check that needs a denied access runs as an unprivileged user then.
#include <functional>

// Runs check in a child process as user "nobody" when the tests run as root,
// in this process otherwise; its result, false when the child failed.
bool RunUnprivileged(const std::function<bool()>& check);
