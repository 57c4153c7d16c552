#pragma once
// Ctrl+C, SIGTERM, a closed terminal or a pipe whose reader has gone end
// quellon-cli as they would without a handler (the calling shell sees the
// status 128 + the signal, and a script loop stops at Ctrl+C), but first the
// temporary files of an export or a fetch in progress are removed: a long
// export would otherwise leave hundreds of megabytes beside its target.
// A signal the caller ignores (nohup, a background job) stays ignored.
void RemoveTemporaryFilesWhenInterrupted();

// For a command that ends itself cleanly when the user asks (watch): from
// now on Ctrl+C and SIGTERM (on Windows Ctrl+C and Ctrl+Break) only ask it to
// stop, which StopRequested then tells; a signal the caller ignores stays
// ignored.
void StopOnInterrupt();
bool StopRequested();
