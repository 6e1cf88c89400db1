// The one exception the export library raises: a failure the user can act
// on (an output that cannot be written, a database that refuses, a pattern
// that does not compile), with a message fit to show. Programming errors
// (a row outside BeginCatalog/EndCatalog) are std::logic_error instead.
#pragma once

#include <stdexcept>
#include <string>

class ExportError : public std::runtime_error {
  public:
    enum class Kind {
        Output,      // the CSV or JSON Lines stream could not be written
        Database,    // the database refused a statement, or is not an export database
        Connection,  // the database could not be opened or reached
        Query,       // a search pattern or bound that cannot be used
    };

    ExportError(Kind kind, const std::string& message) : std::runtime_error(message), kind_(kind) {}
    Kind kind() const { return kind_; }

  private:
    Kind kind_;
};
