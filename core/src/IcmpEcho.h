#pragma once

#include "vtx/core/IcmpClient.h"

#include <QHostAddress>

namespace vtx::core::detail {

// An ICMP datagram socket, or -1 with errno set when the kernel refuses one.
int openIcmpSocket();

// One ICMP echo to an IPv4 address, waiting at most timeoutMs for its answer.
IcmpReply icmpEcho(const QHostAddress& target, int timeoutMs);

// What a request that got no answer in time reports.
IcmpReply timeOutReply(const QHostAddress& target, int roundTripMs);

} // namespace vtx::core::detail
