#include "cli/cli_console.h"

#if defined(_WIN32)
// windows.h first: shellapi.h builds on its types.
#include <windows.h>
//
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <cstdio>

#include "core/files/native_path.h"
#endif

namespace {

#if defined(_WIN32)

constexpr UINT kNoCodePage = 0;
// The console's own code page, given back at the end, also after Ctrl+C:
// the console is the user's and outlives the tool.
UINT g_savedCodePage = kNoCodePage;
bool g_consoleTakesUtf8 = true;

bool IsConsole(DWORD stream) {
    DWORD mode = 0;
    return ::GetConsoleMode(::GetStdHandle(stream), &mode) != 0;
}

void RestoreCodePage() {
    if (g_savedCodePage != kNoCodePage) {
        ::SetConsoleOutputCP(g_savedCodePage);
    }
}

BOOL WINAPI OnConsoleEnd(DWORD) {
    RestoreCodePage();
    return FALSE;  // the next handler, and in the end the system, ends the tool
}

void PrepareConsole() {
    ::_setmode(::_fileno(stdin), _O_BINARY);
    ::_setmode(::_fileno(stdout), _O_BINARY);
    if (!IsConsole(STD_OUTPUT_HANDLE) && !IsConsole(STD_ERROR_HANDLE)) {
        return;  // files and pipes get UTF-8, as on every other system
    }
    const UINT current = ::GetConsoleOutputCP();
    if (current == CP_UTF8) {
        return;
    }
    g_savedCodePage = current;
    ::SetConsoleCtrlHandler(OnConsoleEnd, TRUE);
    if (::SetConsoleOutputCP(CP_UTF8) != 0) {
        return;
    }
    // A console without UTF-8 still reads the station's own code page.
    ::SetConsoleOutputCP(1252);
    g_consoleTakesUtf8 = !IsConsole(STD_OUTPUT_HANDLE);
}

std::vector<std::string> WideArguments(int argc, char** argv) {
    std::vector<std::string> arguments;
    int count = 0;
    LPWSTR* wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (wide == nullptr) {
        arguments.assign(argv, argv + argc);  // the narrow ones are better than none
        return arguments;
    }
    for (int i = 0; i < count; ++i) {
        arguments.push_back(Utf8OfWide(wide[i]));
    }
    ::LocalFree(wide);
    return arguments;
}

#endif

}  // namespace

CConsoleSession::CConsoleSession(int argc, char** argv) {
#if defined(_WIN32)
    PrepareConsole();
    m_arguments = WideArguments(argc, argv);
#else
    m_arguments.assign(argv, argv + argc);
#endif
    for (const std::string& argument : m_arguments) {
        m_pointers.push_back(argument.c_str());
    }
    m_pointers.push_back(nullptr);
}

// NOLINTNEXTLINE(modernize-use-equals-default): it restores the code page on Windows.
CConsoleSession::~CConsoleSession() {
#if defined(_WIN32)
    RestoreCodePage();
#endif
}

bool ConsoleTakesUtf8() {
#if defined(_WIN32)
    return g_consoleTakesUtf8;
#else
    return true;
#endif
}
