#pragma once

#include "scheduling/scan_sink.h"

namespace headless {

// The scheduler's sink without a window: each notice that results wait makes a
// pipe readable, for the loop that polls it.
class WakePipe : public ScanSink {
public:
    WakePipe();
    ~WakePipe() override;
    WakePipe(const WakePipe&) = delete;
    WakePipe& operator=(const WakePipe&) = delete;

    bool ok() const { return readEnd_ >= 0; }
    int descriptor() const { return readEnd_; }
    // Empties the pipe after a wake-up.
    void drain();

    void passStarted() override {}
    void resultsReady() override;
    void passComplete() override {}

private:
    int readEnd_ = -1;
    int writeEnd_ = -1;
};

}  // namespace headless
