#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "exchange/hosts_file.h"
#include "model/service.h"
#include "model/target.h"

class DatabaseManager;

// An import of the hosts-and-services file on a thread of its own, so that the window
// goes on answering while a large file is read, checked and stored (importHostsFile,
// one transaction), and while the new lists are read back for the registry. The
// interface thread looks at its progress and may cancel it until the new hosts are
// committed; after that the import finishes.
class HostsImportJob {
public:
    enum class Stage { Reading, Checking, Storing, Loading, Finished };
    struct Progress {
        Stage stage = Stage::Reading;
        std::size_t done = 0;
        std::size_t total = 0;  // 0 while the number of hosts is not known
        bool cancelling = false;
    };

    // Starts at once.
    HostsImportJob(std::string path, std::shared_ptr<DatabaseManager> database);
    // Cancels what can still be cancelled and waits for the thread.
    ~HostsImportJob();
    HostsImportJob(const HostsImportJob&) = delete;
    HostsImportJob& operator=(const HostsImportJob&) = delete;

    Progress progress() const;
    void cancel();
    // Waits for the thread; the results below are there afterwards.
    void wait();

    ImportOutcome outcome() const { return outcome_; }
    const std::string& error() const { return error_; }
    // After an import, whether the new lists could be read back, and the lists.
    bool listsLoaded() const { return listsLoaded_; }
    std::vector<Service> takeCatalogue() { return std::move(catalogue_); }
    std::vector<Target> takeTargets() { return std::move(targets_); }

private:
    void run(const std::string& path);
    void enter(Stage stage, std::size_t done, std::size_t total);

    std::shared_ptr<DatabaseManager> database_;
    mutable std::mutex mutex_;
    Progress progress_;
    // Written by the thread before it ends; read after wait().
    ImportOutcome outcome_ = ImportOutcome::Failed;
    std::string error_;
    bool listsLoaded_ = false;
    std::vector<Service> catalogue_;
    std::vector<Target> targets_;
    std::thread thread_;
};
