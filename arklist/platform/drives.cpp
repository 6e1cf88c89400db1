/*
 * Turns the entries of win16's drive table into platform::Drive values. Each lookup goes straight
 * to win16 and its answer through ProgramDrive, so no table is kept here, and a Drive already
 * handed out keeps its values after ReloadDrives.
 */
#include "arklist/platform/drives.h"

#include "win16/drives.h"

namespace platform {
namespace {

Drive ProgramDrive(const win16::Drive& drive) {
    return {drive.letter, win16::DriveRoot(drive), win16::DriveListText(drive),
            drive.type == DRIVE_FIXED};
}

std::optional<Drive> ProgramDrive(const std::optional<win16::Drive>& drive) {
    if (!drive) return std::nullopt;
    return ProgramDrive(*drive);
}

}  // namespace

std::vector<Drive> Drives() {
    std::vector<Drive> drives;
    for (const win16::Drive& drive : win16::Drives()) drives.push_back(ProgramDrive(drive));
    return drives;
}

void ReloadDrives() { win16::ReloadDrives(); }

std::optional<Drive> DriveByLetter(char letter) {
    return ProgramDrive(win16::DriveByLetter(letter));
}

std::optional<Drive> DriveOfPath(const std::string& path) {
    return ProgramDrive(win16::DriveOfPath(path));
}

}  // namespace platform
