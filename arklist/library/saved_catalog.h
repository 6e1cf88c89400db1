// What saving a search result does to the library.
#pragma once

#include <functional>

struct Program;

// Runs `work` and returns once it is done: on the caller's thread, or on
// another while a window keeps its events.
using LibraryAddRunner = std::function<void(const std::function<void()>& work)>;

// After a search result was saved as p.catalog.CatalogFilePath: with
// p.settings.AddToLibrary, adds it to the library of p.settings.Library
// (LibraryTarget, beside the program of p.values.AppDir in a program
// folder) with the disks of p.catalog.Volumes. The save stands
// either way: a library that cannot take it is reported in a box
// ("... was saved, but the library could not take it: ..."), and the
// library keeps what it held. Returns whether it was added. The add itself
// runs under `run` when one is given; the box is asked after it, on the
// caller's thread.
bool AddSavedCatalogToLibrary(Program& p, const LibraryAddRunner& run = {});
