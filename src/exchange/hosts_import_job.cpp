/*
 * Runs importHostsFile on a thread and translates its callbacks into a progress record that
 * another thread can copy. The mutex guards that record alone. The outcome, error and lists are
 * written without it, so they may be read only after wait() has joined the thread. Stage Finished
 * is set last, once those results are in place.
 */
#include "exchange/hosts_import_job.h"

#include <stdexcept>

#include "logging/logger.h"
#include "storage/database_manager.h"

namespace {

HostsImportJob::Stage jobStage(ImportWatch::Stage stage) {
    switch (stage) {
        case ImportWatch::Stage::Reading:
            return HostsImportJob::Stage::Reading;
        case ImportWatch::Stage::Checking:
            return HostsImportJob::Stage::Checking;
        case ImportWatch::Stage::Storing:
            break;
    }
    return HostsImportJob::Stage::Storing;
}

}  // namespace

// The thread starts inside the initializer list and uses the other members at once, so `thread_`
// must stay the last one declared. The lambda owns its copy of the path.
HostsImportJob::HostsImportJob(std::string path, std::shared_ptr<DatabaseManager> database)
    : database_(std::move(database)), thread_([this, path = std::move(path)] { run(path); }) {}

HostsImportJob::~HostsImportJob() {
    // Cancelling first keeps the join short; the join is needed because the thread works on this
    // object's members.
    cancel();
    wait();
}

HostsImportJob::Progress HostsImportJob::progress() const {
    std::lock_guard lock(mutex_);
    return progress_;
}

void HostsImportJob::cancel() {
    std::lock_guard lock(mutex_);
    // Relies on the order of the enumerators: Reading, Checking and Storing come before Loading.
    if (progress_.stage < Stage::Loading) progress_.cancelling = true;
}

void HostsImportJob::wait() {
    if (thread_.joinable()) thread_.join();
}

void HostsImportJob::enter(Stage stage, std::size_t done, std::size_t total) {
    // `cancelling` is left alone, so a request survives the change of stage.
    std::lock_guard lock(mutex_);
    progress_.stage = stage;
    progress_.done = done;
    progress_.total = total;
}

void HostsImportJob::run(const std::string& path) {
    ImportWatch watch;
    watch.progress = [this](ImportWatch::Stage stage, std::size_t done, std::size_t total) {
        enter(jobStage(stage), done, total);
    };
    watch.cancelled = [this] {
        std::lock_guard lock(mutex_);
        return progress_.cancelling;
    };
    outcome_ = importHostsFile(path, database_, error_, watch);
    if (outcome_ == ImportOutcome::Imported) {
        enter(Stage::Loading, 0, 0);
        try {
            catalogue_ = database_->loadCatalogue();
            targets_ = database_->loadTargets();
            listsLoaded_ = true;
        } catch (const std::invalid_argument& failure) {
            // The rows were written a moment ago; a row that cannot be read back keeps the old list.
            log(LogLevel::Error, "targets could not be loaded after the import: %s", failure.what());
        }
    }
    enter(Stage::Finished, 0, 0);
}
