#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct WellKnownUdpService {
    std::uint16_t port;
    std::string name;
};

// The UDP services the catalogue is seeded with, in seeding order.
const std::vector<WellKnownUdpService>& WellKnownUdpServices();
