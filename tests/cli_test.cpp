#include <gtest/gtest.h>


