// Tests on mounted images skip where mounting is not allowed, with the
// reason, except in CI, which runs as root and must mount.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>

#include "arklist/platform/mounted_image_testing.h"

#define ARKLIST_REQUIRE_MOUNTED(image)                                           \
    do {                                                                         \
        if (!(image).mounted()) {                                                \
            if (std::getenv("CI")) FAIL() << (image).why();                      \
            GTEST_SKIP() << "cannot mount a test image here: " << (image).why(); \
        }                                                                        \
    } while (0)
