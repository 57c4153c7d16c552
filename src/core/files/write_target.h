#pragma once
// What a path names as a target of a write. A regular file is replaced whole
// through a temporary file beside it; a symbolic link is followed to the file
// it names (which keeps the link working); a pipe, a terminal or another
// character device is written directly, since renaming a file over it would
// take its place (as root even the system's own device nodes). A directory,
// a block device and a chain of links that never ends are never written.
//
// Links are followed by the rule the kernel applies when its protection of
// links is on (fs.protected_symlinks), whatever the machine's setting: in a
// folder that everyone may write to and that keeps others from removing
// one's entries (the sticky bit: /tmp, /var/tmp, /dev/shm), a link is
// followed only when it belongs to the user or to the folder's owner.
// Anyone could otherwise plant a link there under the name a user is about
// to write and have that user's file (for root: any file) replaced. The
// rule holds for every link on the way, folders of the path as well as its
// last name. The walk goes folder by folder without following anything
// itself and keeps the last folder open (on POSIX), so the bytes land where
// it looked, whatever is renamed meanwhile.
#include <string>
#include <utility>

#if !defined(_WIN32)
#include "core/files/file_descriptor.h"
#endif

enum class EWriteTargetKind {
    kFile,     // a regular file, or a name where one is to be created
    kStream,   // written directly, in one stream, never renamed over
    kRefused,  // never written
};

// The folder a target lies in, as the walk found it.
class CWriteFolder {
  public:
    CWriteFolder() = default;
#if defined(_WIN32)
    explicit CWriteFolder(std::string text) : m_text(std::move(text)) {}
#else
    CWriteFolder(std::string text, CFileDescriptor fd)
        : m_text(std::move(text)), m_fd(std::move(fd)) {}
    // Open for the calls relative to it (openat, renameat).
    int Fd() const {
        return m_fd.Get();
    }
#endif
    // Its path, with no link left in it; empty for the working directory.
    const std::string& Text() const {
        return m_text;
    }
    // The path of a name in it, for messages and for readers that open it.
    std::string PathOf(const std::string& name) const;

  private:
    std::string m_text;
#if !defined(_WIN32)
    CFileDescriptor m_fd;
#endif
};

struct CWriteTarget {
    EWriteTargetKind kind = EWriteTargetKind::kRefused;
    // kFile: the file to create or replace, links resolved. kStream: the name opened.
    std::string path;
    // kFile and kStream: where it lies, and its name there.
    CWriteFolder folder;
    std::string name;
    // kFile: there is a file of that name, which the write replaces.
    bool exists = false;
    // kStream: the name of an open descriptor (/dev/stdout, /dev/fd/N); it
    // is opened through the link it is, which leads to what the descriptor
    // is open on.
    bool descriptor = false;
    // kStream: a descriptor that leads to a regular file; the bytes are
    // appended, as a shell's ">>" or ">" redirection expects of its file.
    bool append = false;
    // kRefused: why, in words that follow the message ("it is a directory",
    // or the system's own text of the error).
    std::string reason;
};

CWriteTarget ResolveWriteTarget(const std::string& path);

// The folder at path, walked by the same rule, for files to be made in it:
// kFile with `folder` and `path` set (and no name), or kRefused with the
// reason, also when the user may not make files there. With makeMissing
// the folders missing on the way are made (as mkdir -p does).
CWriteTarget ResolveWriteFolder(const std::string& path, bool makeMissing);
