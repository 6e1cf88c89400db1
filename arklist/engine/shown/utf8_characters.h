// Counting and cutting UTF-8 text by the characters it shows, not by its
// bytes: the routines that fit a text into a label count this way.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

// The byte offset of each character of `text`, in order: offset 0 and every
// byte that is not a continuation byte (10xxxxxx) start one, so a sequence
// is one character whatever its length in bytes. Empty for an empty text.
std::vector<size_t> CharacterStarts(std::string_view text);

// The number of characters of `text`, as CharacterStarts counts them.
size_t CharacterCount(std::string_view text);
