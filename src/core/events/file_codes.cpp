/*
 * Finds a file code by a linear search of the constant table and turns it into a path or tag, or a
 * fixed text when nothing matches.
 */
#include "core/events/file_codes.h"

const CFileCodeInfo* FindFileCode(int code) {
    for (const CFileCodeInfo& info : kFileCodes) {
        if (info.code == code) {
            return &info;
        }
    }
    return nullptr;
}

std::string RemoteEventFileName(int code) {
    const CFileCodeInfo* info = FindFileCode(code);
    return info != nullptr ? info->remotePath : kUnknownRemotePath;
}

std::string RemoteEventFileTag(int code) {
    const CFileCodeInfo* info = FindFileCode(code);
    return info != nullptr ? info->tag : kUnknownFileTag;
}
