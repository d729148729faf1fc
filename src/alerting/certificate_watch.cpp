/*
 * Picks out the services whose certificates are near their end, logs each one and may show a
 * notification. The times of past warnings carry over between batches and space the repeats; an
 * entry goes when its certificate is above the threshold again or the warnings are switched off.
 */
#include "alerting/certificate_watch.h"

#include "alerting/alarm_outputs.h"
#include "base/clock.h"
#include "config/app_config.h"
#include "i18n/translate.h"
#include "logging/logger.h"
#include "model/certificate_expiry.h"

CertificateWatch::CertificateWatch(const AppConfig* config, AlarmOutputs* outputs, const Clock& clock)
    : config_(config), outputs_(outputs), clock_(clock)
{
}

std::vector<CertificateWatch::Key> CertificateWatch::processResults(const std::vector<ScanResult>& results)
{
    std::vector<Key> warned;
    const int warningDays = config_ ? config_->certificateWarningDays() : 0;
    if (warningDays <= 0) {
        // Switching the warnings off forgets the past ones, so switching them on again warns at
        // once.
        lastWarnedAt_.clear();
        return warned;
    }
    const std::int64_t now = clock_.wallSeconds();
    for (const ScanResult& result : results) {
        if (!result.certificateExpiresAt) continue;
        const Key key{result.hostname, result.serviceName};
        const std::optional<std::int64_t> days = certificateDaysLeft(*result.certificateExpiresAt, now);
        if (!days || *days > warningDays) {
            lastWarnedAt_.erase(key);
            continue;
        }
        const auto last = lastWarnedAt_.find(key);
        // Warned at 1000, a service stays quiet up to 87399 and is due again at 87400. A second
        // result for it in the same batch is 0 seconds later and so is skipped.
        if (last != lastWarnedAt_.end() && now - last->second < kRepeatSeconds) continue;
        lastWarnedAt_[key] = now;
        warned.push_back(key);
        const int shownDays = static_cast<int>(*days);
        log(LogLevel::Warn, "certificate: %s / %s expires in %d days", key.first.c_str(), key.second.c_str(),
            shownDays);
        // config_ cannot be null here: without it warningDays is 0 and the method has returned.
        if (!outputs_ || !config_->osNotifications()) continue;
        const std::string message =
            certificateExpired(*result.certificateExpiresAt, now)
                ? trFormat("The certificate of %s on %s has expired.", key.second.c_str(), key.first.c_str())
                : trPluralFormat("The certificate of %s on %s expires in %d day.",
                                 "The certificate of %s on %s expires in %d days.", static_cast<unsigned long>(shownDays),
                                 key.second.c_str(), key.first.c_str(), shownDays);
        outputs_->showNotification("Skerrywatch", message);
    }
    return warned;
}
