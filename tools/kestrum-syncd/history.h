// Every report the server heard and what came of its session, kept in an
// SQLite database.
#pragma once

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

struct sqlite3;

namespace syncd {

struct HistoryEntry {
  std::int64_t id = 0;
  std::string time;  // UTC, "2026-12-21T15:02:11Z"
  std::string device;  // empty for a report from an address of no device served
  std::string address;
  std::string route;
  std::string work;
  std::string update;
  // "running", "ended", "interrupted", "device gone", "no answer", "unknown
  // device", "busy", "server stopped".
  std::string outcome;
  std::string detail;
};

class History {
 public:
  // Opens (creating when needed) the database; throws std::runtime_error
  // when it cannot.
  explicit History(const std::filesystem::path& file);
  ~History();
  History(const History&) = delete;
  History& operator=(const History&) = delete;

  // Adds an entry and returns its id. Safe from any thread.
  std::int64_t add(const HistoryEntry& entry);
  void finish(std::int64_t id, const std::string& outcome, const std::string& detail);
  // Oldest first.
  std::vector<HistoryEntry> entries();

 private:
  void exec(const char* sql);
  std::mutex m_;
  sqlite3* db_ = nullptr;
};

// The history as a table for the terminal, and as JSON.
std::string FormatHistoryTable(const std::vector<HistoryEntry>& entries);
std::string FormatHistoryJson(const std::vector<HistoryEntry>& entries);

}  // namespace syncd
