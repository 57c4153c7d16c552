#pragma once
// The system's own words for an error number ("Permission denied", "No space
// left on device"), as a shell or cp prints them. Always the English texts,
// whatever the locale says: they stand beside the program's English messages
// in code page 1252, and a translated text would come in the locale's
// encoding.
#include <string>

std::string SystemErrorText(int error);
