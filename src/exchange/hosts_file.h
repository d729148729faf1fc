#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

class DatabaseManager;

// The hosts-and-services file: the whole service catalogue and every target of the
// database in one JSON object, to carry them to another machine or keep a copy.
// Both operations return false and set `error` to a short reason on failure; the
// caller words the message around it. Neither shows a window.

// Writes the database's catalogue and targets to `path` (UTF-8). The file is
// replaced only when the new one has been written completely.
bool writeHostsFile(const std::string& path, const std::shared_ptr<DatabaseManager>& database, std::string& error);

// Reads and checks the whole file first, then replaces every target and the whole
// catalogue of the database with it in one transaction; on any failure the database
// stays as it was. The scan history is kept.
bool readHostsFile(const std::string& path, const std::shared_ptr<DatabaseManager>& database, std::string& error);

// How far an import has come, and a way to stop it. Both are called on the thread
// that imports, the second while the database is held: neither may use it.
struct ImportWatch {
    enum class Stage { Reading, Checking, Storing };
    // At the start of each stage and every few hundred records; `total` is 0 while
    // the number of hosts is not known yet.
    std::function<void(Stage stage, std::size_t done, std::size_t total)> progress;
    // Asked between the steps up to the commit; true ends the import with nothing
    // changed.
    std::function<bool()> cancelled;
};
enum class ImportOutcome { Imported, Failed, Cancelled };

// readHostsFile for an import that takes a while: the same checks and the same one
// transaction, telling `watch` how far it has come. Cancelled leaves `error` empty.
ImportOutcome importHostsFile(const std::string& path, const std::shared_ptr<DatabaseManager>& database,
                              std::string& error, const ImportWatch& watch);
