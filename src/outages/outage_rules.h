#pragma once

#include "model/protocol.h"

class AppConfig;

// Which failed checks count towards an outage, and how many in a row start one.
// Time-outs always count.
struct OutageRules {
    bool onRefused = false;
    bool onError = false;
    int confirmAfter = 1;

    bool counts(ProbeStatus status) const {
        switch (status) {
            case ProbeStatus::Timeout: return true;
            case ProbeStatus::Refused: return onRefused;
            case ProbeStatus::Error: return onError;
            case ProbeStatus::Available: return false;
        }
        return false;
    }
};

OutageRules outageRulesFrom(const AppConfig& config);
