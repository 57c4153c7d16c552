/*
 * On Windows this must succeed before the first socket call, which would otherwise fail.
 */
#include "gui/kit/network_startup.h"

#if defined(_WIN32)
#include <winsock2.h>
#endif

CStatus StartNetworking() {
#if defined(_WIN32)
    WSADATA data;
    if (WSAStartup(MAKEWORD(2, 2), &data) != 0) {
        return CStatus::Fail(EStatusKind::kNetworkStart, kWsaStartupFailed);
    }
#endif
    return CStatus::Ok();
}
