#include "core/files/temporary_files.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <utility>

#include "core/text/format.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace {

// More than any front end writes at once: an export, or a fetch and its copy.
constexpr size_t kSlotCount = 64;

using CSlot = std::atomic<const char*>;
static_assert(CSlot::is_always_lock_free, "the signal handler reads the slots");

// Initialised before the program starts, so a handler may read it at any time.
constinit std::array<CSlot, kSlotCount> g_slots{};

void RemoveFile(const char* path) {
#if defined(_WIN32)
    // Called from the console's Ctrl+C handler, a thread of its own (not a
    // signal handler): converting the UTF-8 name on the stack is safe there.
    wchar_t wide[32768];
    if (::MultiByteToWideChar(CP_UTF8, 0, path, -1, wide, 32768) > 0) {
        ::DeleteFileW(wide);
    }
#else
    ::unlink(path);
#endif
}

}  // namespace

CTemporaryFileRegistration::CTemporaryFileRegistration(const std::string& path)
    : m_path(new char[path.size() + 1]) {
    std::memcpy(m_path.get(), path.c_str(), path.size() + 1);
    for (size_t slot = 0; slot < g_slots.size(); ++slot) {
        const char* expected = nullptr;
        if (g_slots[slot].compare_exchange_strong(expected, m_path.get())) {
            m_slot = static_cast<int>(slot);
            return;
        }
    }
}

CTemporaryFileRegistration::CTemporaryFileRegistration(CTemporaryFileRegistration&& other) noexcept
    : m_path(std::move(other.m_path)), m_slot(std::exchange(other.m_slot, -1)) {}

CTemporaryFileRegistration& CTemporaryFileRegistration::operator=(
    CTemporaryFileRegistration&& other) noexcept {
    if (this != &other) {
        Release();
        m_path = std::move(other.m_path);
        m_slot = std::exchange(other.m_slot, -1);
    }
    return *this;
}

void CTemporaryFileRegistration::Release() noexcept {
    if (m_slot >= 0) {
        // Off the list before the copy goes, so the handler never reads freed memory.
        g_slots[static_cast<size_t>(m_slot)].store(nullptr);
        m_slot = -1;
    }
    m_path.reset();
}

void RemoveRegisteredTemporaryFiles() noexcept {
    for (CSlot& slot : g_slots) {
        if (const char* path = slot.load()) {
            RemoveFile(path);
        }
    }
}

std::string UniqueTemporaryTag() {
    static std::atomic<unsigned> counter{0};
    static const unsigned long long salt = [] {
        std::random_device device;
        return (static_cast<unsigned long long>(device()) << 32) ^ device() ^
               static_cast<unsigned long long>(
                   std::chrono::steady_clock::now().time_since_epoch().count());
    }();
    return StrFormat("~%016llx%04x", salt, counter++ & 0xFFFFu);
}
