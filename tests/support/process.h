#pragma once
// Runs a program as a user would from a shell, for tests of the
// command-line tool: arguments, optional working directory, captured output.
#include <string>
#include <vector>

struct CProcessResult {
    int exitCode = -1;  // -1: did not exit normally
    std::string out, err;
};

CProcessResult RunProcess(const std::vector<std::string>& argv,
                          const std::vector<std::string>& extraEnvironment = {});
