#include "outages/reason_text.h"

#include <wx/translation.h>

#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "i18n/translate.h"

namespace {

// The forms the probes write, each with %s for a piece kept as it is (the last
// one takes the rest of the text).
constexpr std::array kForms = {
    wxTRANSLATE("no echo reply within %s ms"),
    wxTRANSLATE("the echo request could not be sent: %s"),
    wxTRANSLATE("the echo request was answered with an ICMP error"),
    wxTRANSLATE("could not open an ICMP socket: %s"),
    wxTRANSLATE("the name %s could not be resolved: %s"),
    wxTRANSLATE("the name %s has no IPv4 address"),
    wxTRANSLATE("the connection was not answered within %s ms"),
    wxTRANSLATE("the connection failed: %s"),
    wxTRANSLATE("waiting for the connection failed: %s"),
    wxTRANSLATE("no answer within %s ms"),
    wxTRANSLATE("the request could not be sent: %s"),
    wxTRANSLATE("the port is closed: %s"),
    wxTRANSLATE("the answer could not be received: %s"),
    wxTRANSLATE("the server sent no answer"),
    wxTRANSLATE("the answer has no HTTP status line"),
    wxTRANSLATE("the status code of the answer is not a number"),
    wxTRANSLATE("the server answered with status %s, not %s"),
    wxTRANSLATE("TLS error: %s"),
    wxTRANSLATE("the server closed the TLS connection"),
    wxTRANSLATE("the TLS connection failed"),
    wxTRANSLATE("the server closed the connection"),
    wxTRANSLATE("the server did not finish within the time-out"),
};

// The pieces of `text` that stand for the %s of `form`, when the text has that form.
std::optional<std::vector<std::string>> match(std::string_view form, std::string_view text) {
    std::vector<std::string> pieces;
    while (!form.empty()) {
        const std::size_t mark = form.find("%s");
        const std::string_view literal = form.substr(0, mark);
        if (text.substr(0, literal.size()) != literal) return std::nullopt;
        text.remove_prefix(literal.size());
        if (mark == std::string_view::npos) return text.empty() ? std::optional(pieces) : std::nullopt;
        form.remove_prefix(mark + 2);
        const std::size_t next = form.find("%s");
        const std::string_view following = form.substr(0, next);
        // The piece runs to where the next literal starts; to the end for a last piece.
        const std::size_t end = following.empty() ? text.size() : text.find(following);
        if (end == std::string_view::npos || end == 0) return std::nullopt;
        pieces.emplace_back(text.substr(0, end));
        text.remove_prefix(end);
    }
    return text.empty() ? std::optional(pieces) : std::nullopt;
}

std::string filled(const std::string& form, const std::vector<std::string>& pieces) {
    std::string result;
    std::size_t piece = 0;
    for (std::size_t i = 0; i < form.size(); ++i) {
        if (form.compare(i, 2, "%s") == 0 && piece < pieces.size()) {
            result += pieces[piece++];
            ++i;
        } else {
            result += form[i];
        }
    }
    return result;
}

}  // namespace

std::string translatedReason(const std::string& reason) {
    for (const char* form : kForms) {
        if (const auto pieces = match(form, reason)) return filled(tr(form), *pieces);
    }
    return reason;
}
