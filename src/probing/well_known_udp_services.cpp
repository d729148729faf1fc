/*
 * Holds a fixed port-to-name table, built on the first call and shared by reference with every
 * caller.
 */
#include "probing/well_known_udp_services.h"

const std::vector<WellKnownUdpService>& WellKnownUdpServices()
{
    static const std::vector<WellKnownUdpService> services{
        {53, "DNS"},           {123, "NTP"},     {161, "SNMP"},        {162, "SNMP Trap"},
        {500, "IKEv2/IPSec"}, {1194, "OpenVPN"}, {4500, "IKEv2 NAT-T"},
    };
    return services;
}
