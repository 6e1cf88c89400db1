// What saving a search result does to the library.
#pragma once

struct Program;

// After a search result was saved as p.catalog.CatalogFilePath: with
// p.settings.AddToLibrary, adds it to the library of p.settings.Library
// (LibraryTarget, beside the program of p.values.AppDir in a program
// folder) with the disks of p.catalog.Volumes. The save stands
// either way: a library that cannot take it is reported in a box
// ("... was saved, but the library could not take it: ..."), and the
// library keeps what it held. Returns whether it was added.
bool AddSavedCatalogToLibrary(Program& p);
