// Base types of the 16-bit system interface as this platform provides them.
// Widths follow the published ones: handles and WORD/UINT are 16 bits, DWORD
// and LONG 32 bits; far pointers are plain pointers.
#pragma once

#include <cstdint>

using BOOL = int16_t;
using BYTE = uint8_t;
using WORD = uint16_t;
using UINT = uint16_t;
using DWORD = uint32_t;
using LONG = int32_t;
using WPARAM = uint16_t;
using LPARAM = int32_t;
using LRESULT = int32_t;

using HANDLE = uint16_t;  // never 0 for a live object
using HGLOBAL = uint16_t;
using HWND = uint16_t;
using HDC = uint16_t;
using HINSTANCE = uint16_t;
using HMODULE = uint16_t;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif
