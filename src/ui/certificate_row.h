#pragma once

#include <cstdint>
#include <optional>

#include "ui/chart_series.h"

namespace ui {

// The certificate line of an HTTPS card: "Certificate" and "12 days left", in the
// warning colour from `warningDays` days before the end on (none when 0) and in
// the danger colour once it has ended; "no end date" for a certificate without a
// usable one. Nothing while no certificate has been seen.
std::optional<CardRow> certificateRow(std::optional<std::int64_t> expiresAt, std::int64_t now, int warningDays);

}  // namespace ui
