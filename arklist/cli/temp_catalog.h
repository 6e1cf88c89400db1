// The temporary catalog file that `list` reads one archive into, as a
// search would: a start-directory record naming the archive's directory,
// the archive's records, an end record. The file is deleted when the
// object goes.
#pragma once

#include <memory>
#include <string>

#include "arklist/engine/catalog_writer.h"
#include "arklist/engine/file_source.h"
#include "arklist/engine/program.h"

namespace cli {

class TempCatalog {
  public:
    // Creates the file and writes the start-directory record; sets
    // p.TempCatalogPath and p.TempCatalogFile. ok() tells whether it worked.
    TempCatalog(Program& p, const std::string& startDir);
    ~TempCatalog();
    TempCatalog(const TempCatalog&) = delete;
    TempCatalog& operator=(const TempCatalog&) = delete;

    bool ok() const { return writer_ != nullptr; }
    // Writes the end record and closes the writing end; the catalog is then
    // the temporary file (p.TempCatalogOpen). False when a file error gave up.
    bool Finish();

  private:
    Program& p_;
    std::string path_;
    std::unique_ptr<FileSink> sink_;
    std::unique_ptr<CatalogWriter> writer_;
};

}  // namespace cli
