/*
 * Turns the arguments into a ProbeRequest, a request for help or the adapter list, or a translated
 * message. A first pass takes the options, wherever they stand, and collects everything else as
 * positional arguments; protocol, host and port are then checked in that order. Parsing stops at
 * the first problem, so one message is reported at a time.
 */
#include "probe_command_line.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <optional>
#include <string_view>
#include <vector>

#include "i18n/translate.h"
#include "model/host_address.h"

namespace {

// The whole text must be a number: "80x" stops at the x and is refused, as are an empty text, a
// leading plus or space and a value too large for 64 bits. "-5" does parse, so callers check the
// range.
std::optional<std::int64_t> parseWholeNumber(std::string_view text)
{
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<Protocol> parseProtocolName(std::string text)
{
    // toupper is defined only for values an unsigned char can hold (and EOF), hence the parameter
    // type; a negative char would be outside them.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    // Names are compared with protocolName after upper-casing, so "https" and "Https" both match.
    // A new protocol must join this list to be accepted.
    for (Protocol p : {Protocol::ICMP, Protocol::TCP, Protocol::UDP, Protocol::HTTP, Protocol::HTTPS})
        if (text == protocolName(p)) return p;
    return std::nullopt;
}

}  // namespace

ParsedCommandLine parseProbeCommandLine(int argc, const char* const argv[])
{
    ProbeRequest request;
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        // Arguments are read from left to right, so help wins over later mistakes but not over one
        // already met.
        if (argument == "--help" || argument == "-h") return HelpRequested{};
        if (argument == "--adapters") {
            // argc counts the program name, so 2 means that the option stands alone.
            if (argc != 2) return tr("--adapters takes no other arguments");
            return AdaptersRequested{};
        }
        if (argument == "-4" || argument == "-6") {
            const AddressFamily family = argument == "-4" ? AddressFamily::Ipv4Only : AddressFamily::Ipv6Only;
            // Automatic here means that no family was chosen yet. Giving -4 twice is accepted; -4
            // followed by -6 is not.
            if (request.family != AddressFamily::Automatic && request.family != family)
                return tr("-4 and -6 cannot be given together");
            request.family = family;
            continue;
        }
        if (argument == "--expect" || argument == "--timeout") {
            if (i + 1 >= argc) return trFormat("%s needs a value", argv[i]);
            // Stepping i takes the value out of the loop, so "--timeout -5" fails the range check
            // instead of being read as an unknown option. From here on argv[i] is the value, which
            // the messages quote.
            const std::optional<std::int64_t> value = parseWholeNumber(argv[++i]);
            if (argument == "--expect") {
                if (!value || *value < 100 || *value > 999)
                    return trFormat("The expected status must be a number from 100 to 999, not \"%s\"", argv[i]);
                request.expectedStatus = static_cast<std::int32_t>(*value);
            } else {
                if (!value || *value < 1 || *value > 3600000)
                    return trFormat("The time-out must be a number of milliseconds from 1 to 3600000, not \"%s\"",
                                    argv[i]);
                // The upper limit of 3600000, one hour, fits 32 bits, so the cast loses nothing.
                request.timeoutMs = static_cast<std::int32_t>(*value);
            }
            continue;
        }
        // A lone "-" passes as a positional argument; "-1" given as a port is refused here as an
        // option.
        if (argument.size() > 1 && argument[0] == '-') return trFormat("Unknown option \"%s\"", argv[i]);
        positional.emplace_back(argument);
    }

    if (positional.size() < 2) return tr("A protocol and a host are needed");
    if (positional.size() > 3) return tr("Too many arguments");
    const std::optional<Protocol> protocol = parseProtocolName(positional[0]);
    if (!protocol) return trFormat("Unknown protocol \"%s\"", positional[0].c_str());
    request.protocol = *protocol;
    request.host = positional[1];
    // An empty quoted argument still counts as positional, so the size check above lets it
    // through.
    if (request.host.empty()) return tr("The host must not be empty");
    // Only the error is used; the request keeps the host as it was typed.
    const std::variant<HostText, std::string> host = readHostText(request.host);
    if (const auto* problem = std::get_if<std::string>(&host)) return *problem;

    if (positional.size() == 3) {
        if (request.protocol == Protocol::ICMP) return tr("ICMP takes no port");
        const std::optional<std::int64_t> port = parseWholeNumber(positional[2]);
        if (!port || *port < 1 || *port > 65535)
            return trFormat("The port must be a number from 1 to 65535, not \"%s\"", positional[2].c_str());
        // The check against 1 to 65535 makes the narrowing exact; without it 65616 would wrap to
        // 80.
        request.port = static_cast<std::uint16_t>(*port);
    } else if (request.protocol == Protocol::HTTP) {
        request.port = 80;
    } else if (request.protocol == Protocol::HTTPS) {
        request.port = 443;
    } else if (request.protocol != Protocol::ICMP) {
        // Only TCP and UDP get here, as they have no default port. ICMP falls through with port 0.
        return trFormat("%s needs a port", protocolName(request.protocol));
    }
    return request;
}

std::string probeUsage(const char* programName)
{
    // The program name fills two placeholders, so a translation must keep both, and "%%" prints as
    // a single percent sign.
    return trFormat(
        "Usage: %s [-4|-6] PROTOCOL HOST [PORT] [--expect STATUS] [--timeout MS]\n"
        "       %s --adapters\n"
        "Runs one probe as the monitor does and prints its status, latency and details.\n"
        "With --adapters, prints the network adapters as the monitor sees them, one a line:\n"
        "name, IPv4 address, subnet mask, gateway, MAC, link speed, DNS servers and IPv6\n"
        "addresses, separated by tabs (several DNS servers or IPv6 addresses by commas), \"-\"\n"
        "for an empty field; exits 1 when there is none.\n"
        "  PROTOCOL      icmp, tcp, udp, http or https\n"
        "  HOST          a name, an IPv4 address or an IPv6 address (also in brackets, also\n"
        "                with a zone such as fe80::1%%eth0); a name goes to its first address\n"
        "  -4, -6        use only the IPv4 or only the IPv6 addresses of HOST\n"
        "  PORT          needed for tcp and udp; http uses 80 and https 443 when it is left out\n"
        "  --expect      the HTTP status to expect (default 200)\n"
        "  --timeout     milliseconds to wait (default 5000)\n"
        "An HTTPS probe that received a certificate also prints cert_days, the whole days\n"
        "until it expires (negative once expired, \"unknown\" without a usable date).\n"
        "Exit status: 0 available, 1 timeout, 2 refused, 3 error, 64 bad command line.\n",
        programName, programName);
}
