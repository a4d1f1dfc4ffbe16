// orbel-overlay: puts an animated overlay onto video through the overlay component.
//
//   orbel-overlay render CONFIG --background FILE --overlay FILE -o OUT [options]
//   orbel-overlay join PART... -o OUT
//   orbel-overlay demo [-o DIR]
//   orbel-overlay lint CONFIG
//   orbel-overlay plot CONFIG -o FILE.png|FILE.svg
#include "Commands.h"
#include "ProcessMemory.h"
#include "ToolError.h"

#include <cstdio>
#include <new>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    KeepFreedMemory();
    const std::vector<std::string> words(argv + 1, argv + argc);
    if (words.empty() || words[0] == "help" || words[0] == "--help" || words[0] == "-h") {
        std::fputs(UsageText().c_str(), words.empty() ? stderr : stdout);
        return words.empty() ? 2 : 0;
    }
    const std::span<const std::string> rest(words.begin() + 1, words.end());
    try {
        if (words[0] == "render")
            return RunRender(rest);
        if (words[0] == "join")
            return RunJoin(rest);
        if (words[0] == "demo")
            return RunDemo(rest);
        if (words[0] == "lint")
            return RunLint(rest);
        if (words[0] == "plot")
            return RunPlot(rest);
        throw CToolError(words[0], "unknown command (render, join, demo, lint, plot; see orbel-overlay help)", 2);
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
