/*
 * Gives patterns that do not search runs a FindInRun without matches.
 */
#include "arklist/engine/find/name_pattern.h"

size_t NamePattern::FindInRun(std::string_view, size_t) const { return std::string_view::npos; }
