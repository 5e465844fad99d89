// Addresses: the same calls on both sides once the headers are in.

#include "platform/SocketNative.h"

#include <cstring>

namespace dz::net {

namespace detail {

sockaddr_in toNative(const Address& a)
{
    sockaddr_in s{};
    s.sin_family = AF_INET;
    s.sin_addr.s_addr = htonl(a.ip);
    s.sin_port = htons(a.port);
    return s;
}

Address fromNative(const sockaddr_in& s)
{
    return Address{ntohl(s.sin_addr.s_addr), ntohs(s.sin_port)};
}

}  // namespace detail

bool resolve(const std::string& host, uint16_t port, Address* address)
{
    detail::startNetworking();
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    // Only IPv4 stream addresses are asked for, and only the first result is used. No service is
    // named, so the port is set afterwards instead of coming from the lookup.
    if (::getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || found == nullptr) {
        return false;
    }
    sockaddr_in s{};
    // The address is copied out before freeaddrinfo releases the list it points into.
    std::memcpy(&s, found->ai_addr, sizeof s);
    ::freeaddrinfo(found);
    *address = detail::fromNative(s);
    address->port = port;
    return true;
}

bool parseIpv4(const std::string& text, Address* address)
{
    in_addr a{};
    if (::inet_pton(AF_INET, text.c_str(), &a) != 1) {
        return false;
    }
    address->ip = ntohl(a.s_addr);
    return true;
}

std::string ipv4Text(const Address& address)
{
    const sockaddr_in s = detail::toNative(address);
    char text[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &s.sin_addr, text, sizeof text);
    // The buffer starts zeroed, so when inet_ntop fails the result is an empty string.
    return text;
}

}  // namespace dz::net
