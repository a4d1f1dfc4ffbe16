// orbel-overlay: puts an animated overlay onto video through the overlay component.
// "orbel-overlay help" lists its commands and options.
#include "ProcessMemory.h"
#include "ToolDispatch.h"
#include "ToolError.h"

#include <cstdio>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    KeepFreedMemory();
    try {
        const std::vector<std::string> words(argv + 1, argv + argc);
        return RunTool(words);
    } catch (const CToolError& error) {
        std::fprintf(stderr, "orbel-overlay: %s\n", error.Line().c_str());
        return error.ExitCode();
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "orbel-overlay: out of memory\n");
    } catch (const std::exception& error) {
        std::fprintf(stderr, "orbel-overlay: %s\n", error.what());
    }
    return 1;
}
