/*
 * Lists the machine's IPv4 interfaces: the getifaddrs chain is cut down to one entry per name,
 * paired with the interface index, sorted by it and handed out with address and mask in dotted
 * form.
 */
#include "platform/io/SystemNetAdapters.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <algorithm>

namespace {

CString Dotted(const sockaddr* addr)
{
    char text[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(addr)->sin_addr, text, sizeof text);
    return CString(text);
}

}  // namespace

BOOL CSystemNetAdapters::List(std::vector<SNetAdapter>& adapters)
{
    adapters.clear();
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0)
        return FALSE;
    std::vector<std::pair<unsigned, SNetAdapter>> found;
    for (const ifaddrs* a = list; a; a = a->ifa_next) {
        // An interface without an address has a null ifa_addr, so that is tested before the family
        // is read.
        if (!a->ifa_addr || a->ifa_addr->sa_family != AF_INET || !a->ifa_netmask || !a->ifa_name)
            continue;
        const CString name(a->ifa_name);
        // The first address of an interface only, as its aliases follow it.
        if (std::any_of(found.begin(), found.end(), [&](const auto& f) { return f.second.name == name; }))
            continue;
        found.push_back({::if_nametoindex(a->ifa_name), SNetAdapter{name, Dotted(a->ifa_addr), Dotted(a->ifa_netmask)}});
    }
    ::freeifaddrs(list);
    // An index of 0 (the name no longer resolves) sorts first; equal indexes keep the order of the
    // chain.
    std::stable_sort(found.begin(), found.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    for (auto& f : found)
        adapters.push_back(std::move(f.second));
    return TRUE;
}
