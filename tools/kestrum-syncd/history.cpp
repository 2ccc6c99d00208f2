/*
 * Keeps reports as rows of one SQLite table and renders them for people or programs. A caller
 * inserts a row with add() when a report comes in, keeps the returned id and passes it to finish()
 * once the outcome is known. entries() reads the rows back for the two formatters, which do not
 * touch the database. These three methods share one connection and take the same mutex, so threads
 * use it in turn.
 */
#include "history.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace syncd {

namespace {

// A prepared statement that finalises itself.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) : db_(db) {
    // When this throws, the destructor does not run, but SQLite leaves the statement null on
    // failure, so there is nothing to finalise.
    if (sqlite3_prepare_v2(db, sql, -1, &s_, nullptr) != SQLITE_OK)
      throw std::runtime_error(std::string("history: ") + sqlite3_errmsg(db));
  }
  ~Statement() { sqlite3_finalize(s_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  void bind(int index, const std::string& text) {
    // SQLITE_TRANSIENT makes SQLite copy the text, so the string need not outlive this call.
    // Parameters count from 1, while the result columns below count from 0.
    sqlite3_bind_text(s_, index, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
  }
  void bind(int index, std::int64_t value) { sqlite3_bind_int64(s_, index, value); }
  // True while there is a row.
  bool step() {
    const int rc = sqlite3_step(s_);
    if (rc == SQLITE_ROW) return true;
    // An INSERT or UPDATE ends with SQLITE_DONE on its first step, so for those false means
    // success and failure always throws.
    if (rc != SQLITE_DONE) throw std::runtime_error(std::string("history: ") + sqlite3_errmsg(db_));
    return false;
  }
  std::string text(int column) {
    const auto* p = sqlite3_column_text(s_, column);
    // A NULL value comes back as a null pointer, from which a std::string must not be built.
    return p ? reinterpret_cast<const char*>(p) : "";
  }
  std::int64_t integer(int column) { return sqlite3_column_int64(s_, column); }

 private:
  sqlite3* db_;
  sqlite3_stmt* s_ = nullptr;
};

}  // namespace

History::History(const std::filesystem::path& file) {
  if (sqlite3_open(file.c_str(), &db_) != SQLITE_OK) {
    // A failed open usually still yields a handle, which carries the message and has to be closed;
    // it is null only when SQLite could not allocate it.
    const std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
    sqlite3_close(db_);
    db_ = nullptr;
    throw std::runtime_error("history: cannot open " + file.string() + ": " + why);
  }
  // Another process (a `history` command) may read while the server writes.
  sqlite3_busy_timeout(db_, 5000);
  // A constructor that throws gets no destructor call, so the handle has to be closed here before
  // the error goes on.
  try {
    exec("PRAGMA journal_mode=WAL");
    exec(
        "CREATE TABLE IF NOT EXISTS reports ("
        " id INTEGER PRIMARY KEY,"
        " time TEXT NOT NULL,"
        " device TEXT NOT NULL,"
        " address TEXT NOT NULL,"
        " route TEXT NOT NULL,"
        " work TEXT NOT NULL,"
        " update_list TEXT NOT NULL,"
        " outcome TEXT NOT NULL,"
        " detail TEXT NOT NULL)");
  } catch (const std::runtime_error&) {
    sqlite3_close(db_);
    throw;
  }
}

History::~History() { sqlite3_close(db_); }

void History::exec(const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
    const std::string why = error ? error : "unknown error";
    sqlite3_free(error);
    throw std::runtime_error("history: " + why);
  }
}

std::int64_t History::add(const HistoryEntry& e) {
  // Held until the row id is read: the last id belongs to the connection, and another thread's
  // insert in between would change it.
  std::lock_guard lock(m_);
  Statement s(db_,
              "INSERT INTO reports (time, device, address, route, work, update_list, outcome, detail)"
              " VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
  int i = 0;
  // This order must match the column list above; ++i numbers the parameters 1 to 8.
  for (const std::string* field : {&e.time, &e.device, &e.address, &e.route, &e.work, &e.update, &e.outcome, &e.detail})
    s.bind(++i, *field);
  s.step();
  return sqlite3_last_insert_rowid(db_);
}

// The id is the one add() returned; an id with no row changes nothing and raises no error.
void History::finish(std::int64_t id, const std::string& outcome, const std::string& detail) {
  std::lock_guard lock(m_);
  Statement s(db_, "UPDATE reports SET outcome = ?, detail = ? WHERE id = ?");
  s.bind(1, outcome);
  s.bind(2, detail);
  s.bind(3, id);
  s.step();
}

std::vector<HistoryEntry> History::entries() {
  std::lock_guard lock(m_);
  Statement s(db_,
              "SELECT id, time, device, address, route, work, update_list, outcome, detail FROM reports ORDER BY id");
  std::vector<HistoryEntry> out;
  while (s.step())
    out.push_back({s.integer(0), s.text(1), s.text(2), s.text(3), s.text(4), s.text(5), s.text(6), s.text(7), s.text(8)});
  return out;
}

namespace {

// Columns count characters, not bytes, so that names with accents line up.
std::size_t Width(const std::string& text) {
  // UTF-8 continuation bytes have the form 10xxxxxx. Leaving them out counts é, two bytes, as one
  // column.
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

}  // namespace

std::string FormatHistoryTable(const std::vector<HistoryEntry>& entries) {
  constexpr std::size_t kColumns = 8;
  const std::array<std::string, kColumns> head = {"time", "device", "address", "route", "work", "update", "outcome",
                                                  "detail"};
  // The titles are measured as a row of their own, so a column is never narrower than its title.
  std::vector<std::array<std::string, kColumns>> rows = {head};
  for (const auto& e : entries)
    rows.push_back({e.time, e.device.empty() ? "-" : e.device, e.address.empty() ? "-" : e.address,
                    e.route.empty() ? "-" : e.route, e.work.empty() ? "-" : e.work, e.update.empty() ? "-" : e.update,
                    e.outcome, e.detail});
  std::array<std::size_t, kColumns> widths{};
  for (const auto& row : rows)
    for (std::size_t c = 0; c < kColumns; ++c) widths[c] = std::max(widths[c], Width(row[c]));
  std::string out;
  for (const auto& row : rows) {
    std::string line;
    for (std::size_t c = 0; c < kColumns; ++c) {
      line += row[c];
      // Pads to the column's width plus a gap of two: a cell of 4 characters in a column of 6 gets
      // 4 spaces.
      if (c + 1 < kColumns) line += std::string(widths[c] - Width(row[c]) + 2, ' ');
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out += line + "\n";
  }
  return out;
}

std::string FormatHistoryJson(const std::vector<HistoryEntry>& entries) {
  nlohmann::json out = nlohmann::json::array();
  for (const auto& e : entries)
    out.push_back({{"id", e.id},
                   {"time", e.time},
                   {"device", e.device},
                   {"address", e.address},
                   {"route", e.route},
                   {"work", e.work},
                   {"update", e.update},
                   {"outcome", e.outcome},
                   {"detail", e.detail}});
  return out.dump(2) + "\n";
}

}  // namespace syncd
