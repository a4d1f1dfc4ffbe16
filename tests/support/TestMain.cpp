// Test entry point: the tests run in a single-threaded apartment, as a host's would.
#include <gtest/gtest.h>

#include <orbel/Platform.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    CoInitialize(nullptr);
    const int result = RUN_ALL_TESTS();
    CoUninitialize();
    return result;
}
