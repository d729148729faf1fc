/*
 * Turns a target into JSON and back, and refuses input that breaks the rules for its members.
 * Reading checks the hostname first, because later error messages quote it, then fills the other
 * members, and runs the text checks last, once every text they look at is in place. Missing
 * members fall back to defaults, while a bad value throws std::runtime_error or the JSON library's
 * own exception. The text checks and the choice of the expected status also stand alone for other
 * callers.
 */
#include "model/target.h"

#include <stdexcept>

#include "i18n/translate.h"
#include "model/host_address.h"
#include "model/json_numbers.h"

namespace {

template <typename T>
T optional(const nlohmann::json& object, const char* key, T fallback) {
    // Only a missing key gives the fallback. A key that is present with the wrong type, null
    // included, makes get throw.
    return object.contains(key) ? object.at(key).get<T>() : fallback;
}

// An optional 32-bit member of the target `hostname`; a number beyond 32 bits is
// refused rather than wrapped into range.
std::int32_t optionalInt32(const nlohmann::json& object, const char* key, std::int32_t fallback,
                           const std::string& hostname) {
    if (!object.contains(key)) return fallback;
    const std::optional<std::int32_t> value = int32FromJson(object.at(key));
    if (!value)
        throw std::runtime_error(trFormat("Target '%s' has %s out of range: %s.", hostname.c_str(), key,
                                          object.at(key).dump().c_str()));
    return *value;
}

// Older files have no family: they meant every address the name has.
AddressFamily readAddressFamily(const nlohmann::json& object, const std::string& hostname) {
    if (!object.contains("addressFamily")) return AddressFamily::Automatic;
    const nlohmann::json& member = object.at("addressFamily");
    // The type is tested first because get would throw the library's own error on a non-string.
    // This way a number and an unknown word both end in the message below, which names the target.
    const std::optional<AddressFamily> family =
        member.is_string() ? addressFamilyFromKey(member.get<std::string>()) : std::nullopt;
    if (!family)
        throw std::runtime_error(
            trFormat("Target '%s' has an unknown addressFamily: %s.", hostname.c_str(), member.dump().c_str()));
    return *family;
}

}  // namespace

nlohmann::json Target::toJson() const {
    // Starting from an explicit array makes a target without services write [] rather than null;
    // the overrides below start as an object for the same reason.
    nlohmann::json serviceArray = nlohmann::json::array();
    for (const auto& s : services) serviceArray.push_back(s.toJson());
    nlohmann::json overrides = nlohmann::json::object();
    for (const auto& [name, status] : httpProbeOverrides) overrides[name] = {{"expectedStatus", status}};
    nlohmann::json value = {
        {"hostname", hostname},
        {"ipAddress", ipAddress},
        {"description", description},
        {"group", group},
        {"enabled", enabled},
        {"scanPeriod", scanPeriod},
        {"alarmModeOverride", alarmModeOverride},
        {"services", serviceArray},
        {"httpProbeOverrides", overrides},
    };
    // Written only when it says more than every address, so files of hosts that
    // use any address stay as they were.
    if (addressFamily != AddressFamily::Automatic) value["addressFamily"] = addressFamilyKey(addressFamily);
    return value;
}

// Members are assigned as they are read, so a throw part way leaves the earlier ones already
// replaced.
void Target::fromJson(const nlohmann::json& value) {
    requireObject(value);
    hostname = value.at("hostname").get<std::string>();
    if (hostname.empty()) throw std::runtime_error(tr("A target has an empty hostname."));

    // The variant holds either the parsed host or the text of the problem; only the problem is
    // used here, and hostname keeps its original spelling.
    const std::variant<HostText, std::string> host = readHostText(hostname);
    if (const auto* problem = std::get_if<std::string>(&host)) throw std::runtime_error(*problem);
    addressFamily = readAddressFamily(value, hostname);

    ipAddress = optional<std::string>(value, "ipAddress", "");
    description = optional<std::string>(value, "description", "");
    group = optional<std::string>(value, "group", "");
    enabled = optional<bool>(value, "enabled", true);
    scanPeriod = optionalInt32(value, "scanPeriod", 0, hostname);
    // Zero passes and, like a missing member, means the global scan period.
    if (scanPeriod < 0)
        throw std::runtime_error(trFormat("Target '%s' has negative scanPeriod.", hostname.c_str()));
    alarmModeOverride = optionalInt32(value, "alarmModeOverride", -1, hostname);

    // Cleared first, so reading into a target already in use replaces its services instead of
    // adding to them. A missing member or one that is not an array leaves the list empty, but a
    // bad element inside an array is left to throw.
    services.clear();
    if (value.contains("services") && value.at("services").is_array()) {
        for (const auto& element : value.at("services")) {
            Service service;
            service.fromJson(element);
            services.push_back(std::move(service));
        }
    }

    httpProbeOverrides.clear();
    if (value.contains("httpProbeOverrides") && value.at("httpProbeOverrides").is_object()) {
        for (const auto& [name, entry] : value.at("httpProbeOverrides").items()) {
            // An entry without expectedStatus is stored as -1, which expectedStatusFor passes
            // over.
            httpProbeOverrides[name] = optionalInt32(entry, "expectedStatus", -1, hostname);
        }
    }
    if (const auto problem = targetTextProblem(*this)) throw std::runtime_error(*problem);
}

// The override is looked up by service name, not by endpoint. With a service expecting 200, an
// override of 404 gives 404, and an override of -1 gives 200 again.
std::int32_t expectedStatusFor(const Target& target, const Service& service) {
    const auto found = target.httpProbeOverrides.find(service.name);
    if (found != target.httpProbeOverrides.end() && found->second >= 0) return found->second;
    return service.httpExpectedStatus;
}

std::optional<std::string> nameTextProblem(const std::string& name) {
    // Where char is signed, the bytes of UTF-8 letters are negative: 0xC3 would be -61 and count
    // as below 0x20. The cast keeps such text allowed. 0x7F is DEL, the one control character
    // above that range.
    for (const char c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return tr("A hostname, description, group or service name holds a control character.");
    return std::nullopt;
}

std::optional<std::string> targetTextProblem(const Target& target) {
    // size() counts bytes, so exactly 253 still passes and non-ASCII letters count more than once.
    if (target.hostname.size() > kHostnameLimit)
        return trFormat("A hostname is longer than %zu bytes.", kHostnameLimit);
    // The list holds pointers so that the strings are not copied; the first problem found is the
    // one returned.
    for (const std::string* text : {&target.hostname, &target.description, &target.group})
        if (auto problem = nameTextProblem(*text)) return problem;
    for (const Service& service : target.services)
        if (auto problem = nameTextProblem(service.name)) return problem;
    return std::nullopt;
}
