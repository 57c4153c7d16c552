#pragma once
// quellon-cli fetch --hosts: the same station file from every station of a
// list, a bounded number at a time, each saved in the output directory under
// the name Save As proposes for it, and a table of what became of each
// station (its address, the bytes, the time the fetch took, the file saved or
// the reason it failed), printed in the list's order as the fetches end.
#include "cli/cli_station.h"
#include "cli/cli_status.h"

// Done when every station's file was saved, exit status 1 when any failed
// (the others are fetched and saved all the same); a usage error for a line
// of the list that is no station.
CCliStatus RunFleetFetch(const CFetchOptions& options);
