#pragma once
// What a path names as a target of a write. A regular file is replaced whole
// through a temporary file beside it; a symbolic link is followed to the file
// it names (which keeps the link working); a pipe, a terminal or another
// character device is written directly, since renaming a file over it would
// take its place (as root even the system's own device nodes). A directory,
// a block device and a chain of links that never ends are never written.
#include <string>

enum class EWriteTargetKind {
    kFile,     // a regular file, or a name where one is to be created
    kStream,   // written directly, in one stream, never renamed over
    kRefused,  // never written
};

struct CWriteTarget {
    EWriteTargetKind kind = EWriteTargetKind::kRefused;
    // kFile: the file to create or replace, links resolved. kStream: the name to open.
    std::string path;
    // kStream: the name of an open descriptor (/dev/stdout, /dev/fd/N) that
    // leads to a regular file; the bytes are appended, as a shell's ">>" or
    // ">" redirection expects of its file.
    bool append = false;
};

CWriteTarget ResolveWriteTarget(const std::string& path);
