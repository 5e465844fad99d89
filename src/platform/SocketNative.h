// The system's socket headers and what the POSIX and the Winsock side share: the address
// conversions and the start of the socket library.
#pragma once

#include "platform/Socket.h"

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#endif

namespace dz::net::detail {

// Winsock wants WSAStartup() before its first call; POSIX has nothing to start.
void startNetworking();

sockaddr_in toNative(const Address& a);
Address fromNative(const sockaddr_in& s);

}  // namespace dz::net::detail
