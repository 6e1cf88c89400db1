// SQLite's INTEGER is a signed 64-bit value: sizes up to 2^64-1 are stored
// as the signed value of the same 64 bits, so sizes from 2^63 on read as
// negative numbers in SQL and come back exact through FromStoredInteger.
#pragma once

#include <bit>
#include <cstdint>

constexpr int64_t StoredInteger(uint64_t value) { return std::bit_cast<int64_t>(value); }
constexpr uint64_t FromStoredInteger(int64_t stored) { return std::bit_cast<uint64_t>(stored); }
