// The log window open on a file that grows by 5,000 lines a second for 10 seconds:
// how long the interface thread takes at worst to answer an event posted to it, and
// how much memory the window holds at the end.
#include <stdlib.h>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "appearance/theme_registry.h"
#include "logging/file_logger.h"
#include "ui/log_window.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kLinesPerSecond = 5000;
constexpr int kSeconds = 10;
constexpr auto kProbeEvery = std::chrono::milliseconds(10);

// Resident memory of the process in KiB.
long residentKiB() {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            long value = 0;
            status >> value;
            return value;
        }
        status.ignore(4096, '\n');
    }
    return 0;
}

// Writes lines the way the program's file sink does, at a steady rate.
void writeLines(const std::string& path, std::atomic<long>& written) {
    FileLogger sink(path);
    const auto start = Clock::now();
    const long total = static_cast<long>(kLinesPerSecond) * kSeconds;
    for (long line = 0; line < total; ++line) {
        const auto due = start + std::chrono::microseconds(line * 1'000'000 / kLinesPerSecond);
        if (Clock::now() < due) std::this_thread::sleep_until(due);
        sink.write(1, "[2026-12-21 01:00:00.000] [INFO] 10.0.0." + std::to_string(line % 250) +
                          " / HTTPS Web answered in " + std::to_string(line % 97) + " ms, check " +
                          std::to_string(line));
        written = line + 1;
    }
}

}  // namespace

int main(int argc, char** argv) {
    wxApp::SetInstance(new wxApp);
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "log_window_bench: no display (run it under scripts/with-xvfb)\n");
        return 1;
    }
    int status = 0;
    {
        appearance::ThemeRegistry registry;
        char folderPattern[] = "/tmp/skerrywatch-bench-XXXXXX";
        if (!::mkdtemp(folderPattern)) return 1;
        const std::string folder = folderPattern;
        const std::string path = folder + "/skerrywatch.log";
        {
            // A log with some history, as a running program has.
            FileLogger sink(path);
            for (int i = 0; i < 20000; ++i) sink.write(1, "[2026-12-21 00:00:00.000] [INFO] earlier line " + std::to_string(i));
        }

        wxGUIEventLoop loop;
        wxEventLoopActivator active(&loop);
        const long before = residentKiB();
        auto* window = new ui::LogWindow(nullptr, wxString::FromUTF8(path));
        window->Show();
        // Opening is not what is measured: let the window come up and show its tail first.
        const auto openedBy = Clock::now() + std::chrono::milliseconds(500);
        while (window->isLoading() || Clock::now() < openedBy) {
            wxTheApp->Yield(true);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }

        std::atomic<long> written{0};
        std::atomic<bool> done{false};
        std::atomic<long long> worstMicros{0};
        std::atomic<long long> sumMicros{0};
        std::atomic<long> answered{0};
        std::atomic<long> over50{0};
        std::thread writer([&] {
            writeLines(path, written);
            done = true;
        });
        // Posts a stamped event every 10 ms; the handler notes how late it runs.
        std::thread prober([&] {
            while (!done) {
                const auto posted = Clock::now();
                wxTheApp->CallAfter([&, posted] {
                    const long long late =
                        std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - posted).count();
                    long long worst = worstMicros;
                    while (late > worst && !worstMicros.compare_exchange_weak(worst, late)) {
                    }
                    sumMicros += late;
                    if (late > 50'000) ++over50;
                    ++answered;
                });
                std::this_thread::sleep_for(kProbeEvery);
            }
            // Let the last lines reach the view, then stop.
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            wxTheApp->CallAfter([&] { loop.Exit(); });
        });
        loop.Run();
        writer.join();
        prober.join();

        const long after = residentKiB();
        const int viewLines = window->textView()->GetNumberOfLines() - 1;
        std::printf("log_window_lines_written: %ld lines\n", written.load());
        std::printf("log_window_worst_event_delay: %.1f ms\n", worstMicros / 1000.0);
        std::printf("log_window_mean_event_delay: %.2f ms\n",
                    answered ? static_cast<double>(sumMicros) / answered / 1000.0 : 0.0);
        std::printf("log_window_events_later_than_50ms: %ld of %ld\n", over50.load(), answered.load());
        std::printf("log_window_view_lines: %d lines\n", viewLines);
        std::printf("log_window_memory: %.1f MiB\n", (after - before) / 1024.0);
        std::printf("log_window_process_memory: %.1f MiB\n", after / 1024.0);
        if (viewLines > static_cast<int>(ui::LogWindow::kViewLineLimit)) status = 1;
        window->Destroy();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    wxEntryCleanup();
    return status;
}
