#pragma once

#include "core/exchange/exchangecolumns.h"

#include <filesystem>
#include <memory>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace gvt {

// The exchange database being written: an SQLite file with the ten tables,
// created whole under a temporary name. Failures throw RuntimeError.
class ExchangeDatabaseWriter {
  public:
    // Creates the empty file and its tables.
    explicit ExchangeDatabaseWriter(const std::filesystem::path& path);
    ~ExchangeDatabaseWriter();
    ExchangeDatabaseWriter(const ExchangeDatabaseWriter&) = delete;
    ExchangeDatabaseWriter& operator=(const ExchangeDatabaseWriter&) = delete;

    void beginKind(ExchangeKind kind);
    void addRow(const std::vector<DbCell>& row);
    void endKind();
    // Writes everything and puts the file in place of any old one.
    void commit();

  private:
    struct Impl;
    std::unique_ptr<Impl> m;
};

// Reads the rows of a kind's table from an exchange database, which is
// outside input: a missing file, table or column is a RuntimeError whose
// detail gives SQLite's reason (the caller adds the file and table).
class ExchangeDatabaseReader {
  public:
    explicit ExchangeDatabaseReader(const std::filesystem::path& path);
    ~ExchangeDatabaseReader();
    ExchangeDatabaseReader(const ExchangeDatabaseReader&) = delete;
    ExchangeDatabaseReader& operator=(const ExchangeDatabaseReader&) = delete;

    void openKind(ExchangeKind kind);
    // The next row in the cells of the kind's columns; false at the end.
    bool next(std::vector<DbCell>& row);

  private:
    struct Impl;
    std::unique_ptr<Impl> m;
};

// Run-time error numbers of the exchange database.
namespace xerr {
constexpr int FileNotFound = 3024;
constexpr int TableNotFound = 3078;
constexpr int ColumnNotFound = 3265;
constexpr int NotADatabase = 3343;
constexpr int WriteFailed = 3051;
} // namespace xerr

// An SQL identifier in double quotes.
std::string quoteIdentifier(std::string_view name);

} // namespace gvt
