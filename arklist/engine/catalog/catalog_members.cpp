/*
 * Turns the step stream of a ZipScanner into one visitor call for each member record. Archive and
 * start-directory steps only update the state that the members after them inherit, so the steps
 * have to be handled in file order. One CatalogMember is refilled for each member, and its views
 * hold during the visitor's call only. The overload taking a path opens the file and runs the same
 * walk without an error path.
 */
#include "arklist/engine/catalog/catalog_members.h"

#include "arklist/engine/zip/file_source.h"

CatalogMembersResult ForEachCatalogMember(ByteSource& catalog,
                                          const std::function<bool(const CatalogMember&)>& visit,
                                          const platform::ErrorPath* errors) {
    CatalogMembersResult result;
    // Stands until an End or Bad step replaces it, so data that runs out without an end record
    // reports Skipped.
    result.end = ScanStep::Kind::Skipped;
    ZipScanner scanner(catalog, ScanAs::Catalog, errors);
    ScanStep step;
    CatalogMember m;
    // The archive's texts outlive the step that read them.
    std::string archiveDir, archiveName;
    while (scanner.More()) {
        scanner.Next(step);
        switch (step.kind) {
            case ScanStep::Kind::Member:
                m.centralPos = static_cast<int32_t>(step.offset + 1);
                m.storedName = step.name;
                m.comment = step.comment;
                m.extra = step.extra;
                m.record = step.record;
                m.header = step.header;
                m.extraFields = ReadCentralExtra(step.header, step.extra);
                // Set again for each member, because an archive step may have given the two
                // strings new contents and new storage since the last one.
                m.archiveDir = archiveDir;
                m.archiveName = archiveName;
                // Counted before the call, so the member at which the visitor stops is included.
                ++result.members;
                if (!visit(m)) {
                    result.stopped = true;
                    return result;
                }
                ++m.number;
                break;
            case ScanStep::Kind::StartDir:
            case ScanStep::Kind::Archive:
                // As the catalog read: either record is the one the
                // members after it point to; a start directory is no
                // archive's folder.
                m.archivePos = static_cast<int32_t>(step.offset + 1);
                archiveName = std::string(step.file);
                if (step.kind == ScanStep::Kind::StartDir) {
                    result.startDir = std::string(step.dir);
                    archiveDir.clear();
                } else {
                    archiveDir = std::string(step.dir);
                }
                break;
            case ScanStep::Kind::End:
            case ScanStep::Kind::Bad:
                // The break below leaves only the switch; whether the walk goes on is for
                // scanner.More() to say.
                result.end = step.kind;
                result.defect = step.defect;
                if (step.kind == ScanStep::Kind::Bad) result.defectPosition = step.offset + 1;
                break;
            case ScanStep::Kind::Skipped:
                break;
        }
    }
    return result;
}

CatalogMembersResult ForEachCatalogMemberOf(
    const std::string& path, const std::function<bool(const CatalogMember&)>& visit) {
    FileSource file(path);
    return ForEachCatalogMember(file, visit);
}
